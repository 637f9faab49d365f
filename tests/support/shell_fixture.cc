#include "tests/support/shell_fixture.h"

#include <random>

#include "jumplist/shell_ids.h"
#include "platform/com_ptr.h"
#include "platform/unicode.h"
#include "standin/fault_plan.h"
#include "standin/state.h"
#include "tests/support/tool_allocations.h"

namespace corvane {

namespace standin {

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads have to stay in the
// namespace of the types they print.
void PrintTo(const StoredItem& item, std::ostream* out) {
  if (item.separator) {
    *out << "separator";
  } else {
    *out << "link(" << Utf8FromWide(item.path) << " | " << Utf8FromWide(item.arguments) << " | "
         << Utf8FromWide(item.title) << ")";
  }
}

void PrintTo(const StoredCategory& category, std::ostream* out) {
  *out << "[" << Utf8FromWide(category.name) << "]";
  for (const StoredItem& item : category.items) {
    *out << ' ';
    PrintTo(item, out);
  }
}

void PrintTo(const StoredList& list, std::ostream* out) {
  *out << "appid " << Utf8FromWide(list.app_id);
  for (const StoredCategory& category : list.categories) {
    *out << "; ";
    PrintTo(category, out);
  }
  *out << "; tasks";
  for (const StoredItem& item : list.tasks) {
    *out << ' ';
    PrintTo(item, out);
  }
}

}  // namespace standin

namespace testing {

void ShellFixture::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // Parameterized tests have slashes in their names, which would split the folder name into
  // several path levels: "Lists/Commit.Works/0" becomes "Lists_Commit.Works_0".
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  store_ = (std::filesystem::temp_directory_path() /
            ("corvane-test-" + name + "-" + std::to_string(std::random_device()())))
               .string();
  std::filesystem::remove_all(store_);
  standin::ResetState(&memory_store_);
  ExemptAllocationsWhile(&standin::AtWorkForTheTool);
  ASSERT_EQ(standin::StillHeld().objects, 0);
}

void ShellFixture::TearDown() {
  const standin::Held held = standin::StillHeld();
  EXPECT_EQ(held.objects, 0) << "stand-in objects still referenced";
  EXPECT_EQ(held.task_memory_blocks, 0) << "task memory still allocated";
  standin::ResetState();
  std::filesystem::remove_all(store_);
}

std::filesystem::path ShellFixture::UseFileStore() {
  file_store_.emplace(store_);
  standin::ResetState(&*file_store_);
  return file_store_->ListPath();
}

// Searches memory_store_ alone; a list committed after UseFileStore has to be read from the file
// that call returns.
std::optional<StoredList> ShellFixture::Stored(std::wstring_view app_id) const {
  const StoredList* list = memory_store_.Find(app_id);
  return list ? std::optional<StoredList>(*list) : std::nullopt;
}

std::size_t ShellFixture::StoreFileCount() const {
  if (!file_store_) return memory_store_.size();
  std::error_code error;
  std::size_t count = 0;
  // If the folder cannot be opened, the iterator starts at its end and the count is 0.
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
  // BeginList refuses a list that has no id, so the id is set first.
  hr = list->SetAppID(app_id);
  if (FAILED(hr)) return hr;
  UINT slots = 0;
  ComPtr<IObjectArray> removed;
  hr = list->BeginList(&slots, IID_IObjectArray, removed.put_void());
  if (FAILED(hr)) return hr;
  return list->CommitList();
}

}  // namespace testing
}  // namespace corvane
