#include "tests/support/shell_fixture.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "jumplist/shell_ids.h"
#include "platform/com_ptr.h"
#include "standin/document.h"
#include "standin/fault_plan.h"
#include "standin/objects.h"
#include "standin/runtime.h"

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
  standin::SetStoreFolder(store_);
  standin::SetFaultPlan("");
  task_memory_at_start_ = standin::TaskMemoryBlocks();
  ASSERT_EQ(standin::LiveObjectCount(), 0);
}

void ShellFixture::TearDown() {
  EXPECT_EQ(standin::LiveObjectCount(), 0) << "stand-in objects still referenced";
  EXPECT_EQ(standin::TaskMemoryBlocks(), task_memory_at_start_) << "task memory still allocated";
  standin::FreeReleasedObjects();
  standin::SetFaultPlan("");
  std::filesystem::remove_all(store_);
}

std::optional<StoredList> ShellFixture::Stored(std::wstring_view app_id) const {
  std::ifstream file(store_ + "/" + standin::StoreFileName(app_id), std::ios::binary);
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
