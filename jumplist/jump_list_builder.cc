// Opening, filing into and committing the application's custom destination list.
#include "jumplist/jump_list_builder.h"

#include <algorithm>

#include "jumplist/entries.h"
#include "jumplist/shell_ids.h"

namespace corvane {

JumpListBuilder::JumpListBuilder(const std::wstring& app_id) {
  HRESULT hr = CreateInstanceOf(CLSID_DestinationList, CLSCTX_INPROC_SERVER, destination_list_);
  if (FAILED(hr)) return;
  hr = destination_list_->SetAppID(app_id.c_str());
  if (FAILED(hr)) return;
  // The slot count and the removed destinations are of no use here: every entry is handed over
  // as the input gave it.
  UINT min_slots = 0;
  ComPtr<IObjectArray> removed;
  const auto [removed_iid, removed_slot] = removed.put_typed();
  hr = destination_list_->BeginList(&min_slots, removed_iid, removed_slot);
  list_begun_ = SUCCEEDED(hr);
}

JumpListBuilder::~JumpListBuilder() {
  if (!abandoned_) {
    // Sorting in place needs no memory that could run out here.
    std::sort(order_.begin(), order_.end(),
              [](const auto* a, const auto* b) { return CodeUnitLess()(a->first, b->first); });
    CommitJumpList();
  }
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
    CreateInstanceOf(CLSID_EnumerableObjectCollection, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                     collection);
    if (!collection) return;
  }
  collection->AddObject(entry);
}

void JumpListBuilder::FileLink(LineNumber, std::wstring_view category, const std::wstring& path,
                               const std::wstring& arguments, const std::wstring& title) {
  ComPtr<IShellLinkW> link;
  if (FAILED(CreateLinkEntry(path, arguments, title, link))) return;
  AddToCategory(category, link.get());
}

void JumpListBuilder::FileSeparator(LineNumber, std::wstring_view category) {
  ComPtr<IShellLinkW> separator;
  if (FAILED(CreateSeparatorEntry(separator))) return;
  AddToCategory(category, separator.get());
}

void JumpListBuilder::AbandonJumpList() {
  abandoned_ = true;
  // Its result changes nothing: a list that is not committed does not replace the stored one.
  if (list_begun_) destination_list_->AbortList();
}

void JumpListBuilder::CommitJumpList() {
  if (!destination_list_) return;
  for (const auto* category : order_) {
    const auto& [name, collection] = *category;
    if (!collection) continue;
    ComPtr<IObjectArray> entries;
    if (FAILED(collection.query_to(entries))) continue;
    if (name == UserTasksCategory) {
      destination_list_->AddUserTasks(entries.get());
    } else {
      destination_list_->AppendCategory(name.c_str(), entries.get());
    }
  }
  destination_list_->CommitList();
}

}  // namespace corvane
