// Opening, filing into and committing the application's custom destination list.
#include "jumplist/jump_list_builder.h"

#include <algorithm>
#include <new>

#include "jumplist/entries.h"
#include "jumplist/shell_ids.h"

namespace corvane {

namespace {

// Memory that runs out inside the Shell runs out for the run: it ends as it does when the tool's
// own allocation fails. Any other failure is the caller's to judge.
HRESULT Checked(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  return hr;
}

}  // namespace

JumpListBuilder::JumpListBuilder(const std::wstring& app_id) {
  HRESULT hr =
      Checked(CreateInstanceOf(CLSID_DestinationList, CLSCTX_INPROC_SERVER, destination_list_));
  if (FAILED(hr)) return;
  hr = Checked(destination_list_->SetAppID(app_id.c_str()));
  if (FAILED(hr)) return;
  // The slot count and the removed destinations are of no use here: every entry is handed over
  // as the input gave it.
  UINT min_slots = 0;
  ComPtr<IObjectArray> removed;
  const auto [removed_iid, removed_slot] = removed.put_typed();
  hr = Checked(destination_list_->BeginList(&min_slots, removed_iid, removed_slot));
  list_begun_ = SUCCEEDED(hr);
}

JumpListBuilder::~JumpListBuilder() {
  // Its result changes nothing: a list that is not committed does not replace the stored one.
  if (list_begun_ && !committed_) destination_list_->AbortList();
  for (auto* category : order_) category->second.reset();
  destination_list_.reset();
}

void JumpListBuilder::AddToCategory(std::wstring_view category, IShellLinkW* entry) {
  auto found = categories_.find(category);
  if (found == categories_.end()) {
    // Room first, so that a category in the table is always in the order as well; doubled, as
    // push_back would, so that many categories cost no more than a few.
    if (order_.size() == order_.capacity()) order_.reserve(2 * order_.size() + 16);
    found = categories_.emplace(std::wstring(category), ComPtr<IObjectCollection>()).first;
    order_.push_back(&*found);
  }
  ComPtr<IObjectCollection>& collection = found->second;
  if (!collection) {
    // Judged by the reference alone: a category left without a collection retries next time.
    Checked(CreateInstanceOf(CLSID_EnumerableObjectCollection,
                             CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, collection));
    if (!collection) return;
  }
  Checked(collection->AddObject(entry));
}

void JumpListBuilder::FileLink(LineNumber, std::wstring_view category, const std::wstring& path,
                               const std::wstring& arguments, const std::wstring& title,
                               const FieldColumns&) {
  ComPtr<IShellLinkW> link;
  if (FAILED(Checked(CreateLinkEntry(path, arguments, title, link)))) return;
  AddToCategory(category, link.get());
}

void JumpListBuilder::FileSeparator(LineNumber, std::wstring_view category) {
  ComPtr<IShellLinkW> separator;
  if (FAILED(Checked(CreateSeparatorEntry(separator)))) return;
  AddToCategory(category, separator.get());
}

void JumpListBuilder::Commit() {
  if (!destination_list_) return;
  // Sorting in place needs no memory that could run out here.
  std::sort(order_.begin(), order_.end(),
            [](const auto* a, const auto* b) { return CodeUnitLess()(a->first, b->first); });
  for (const auto* category : order_) {
    const auto& [name, collection] = *category;
    if (!collection) continue;
    ComPtr<IObjectArray> entries;
    if (FAILED(Checked(collection.query_to(entries)))) continue;
    if (name == UserTasksCategory) {
      Checked(destination_list_->AddUserTasks(entries.get()));
    } else {
      Checked(destination_list_->AppendCategory(name.c_str(), entries.get()));
    }
  }
  Checked(destination_list_->CommitList());
  committed_ = true;
}

}  // namespace corvane
