#include "tests/support/shell_fixture.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "jumplist/shell_ids.h"
#include "platform/com_ptr.h"
#include "standin/fault_plan.h"
#include "standin/state.h"

namespace corvane::testing {

void ShellFixture::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  store_ = (std::filesystem::temp_directory_path() /
            ("corvane-test-" + name + "-" + std::to_string(std::random_device()())))
               .string();
  std::filesystem::remove_all(store_);
  file_store_.emplace(store_);
  standin::ResetState(&*file_store_);
  ASSERT_EQ(standin::StillHeld().objects, 0);
}

void ShellFixture::TearDown() {
  const standin::Held held = standin::StillHeld();
  EXPECT_EQ(held.objects, 0) << "stand-in objects still referenced";
  EXPECT_EQ(held.task_memory_blocks, 0) << "task memory still allocated";
  standin::ResetState();
  std::filesystem::remove_all(store_);
}

std::filesystem::path ShellFixture::StoredPath(std::wstring_view app_id) const {
  return file_store_->PathOf(app_id);
}

std::optional<StoredList> ShellFixture::Stored(std::wstring_view app_id) const {
  std::ifstream file(StoredPath(app_id), std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream contents;
  contents << file.rdbuf();
  return ParseStoredList(contents.str());
}

std::size_t ShellFixture::StoreFileCount() const {
  std::error_code error;
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store_, error)) {
    (void)entry;
    ++count;
  }
  return count;
}

void ShellFixture::FailCalls(std::string_view plan) { standin::SetFaultPlan(plan); }

HRESULT ShellFixture::CommitEmptyList(const wchar_t* app_id) {
  ComPtr<ICustomDestinationList> list;
  HRESULT hr = CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICustomDestinationList, list.put_void());
  if (FAILED(hr)) return hr;
  hr = list->SetAppID(app_id);
  if (FAILED(hr)) return hr;
  UINT slots = 0;
  ComPtr<IObjectArray> removed;
  hr = list->BeginList(&slots, IID_IObjectArray, removed.put_void());
  if (FAILED(hr)) return hr;
  return list->CommitList();
}

}  // namespace corvane::testing
