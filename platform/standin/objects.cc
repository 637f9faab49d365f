#include "platform/standin/objects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "jumplist/shell_ids.h"
#include "platform/standin/document.h"
#include "platform/standin/fault_plan.h"

namespace corvane::standin {

namespace {

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "corvane-shell-standin: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

class ObjectBase;
long g_live_objects = 0;
// Released objects stay allocated until the apartment ends, so that a Release past zero meets a
// count of zero instead of freed memory, and can be reported.
ObjectBase* g_released = nullptr;

// Memory for the links and their text, given back all at once when the apartment ends with
// nothing referenced: a list can hold a million links, and freeing them one at a time, in the
// scattered order in which the categories let go of them, costs more than making them.
class Arena {
 public:
  static constexpr std::size_t kAlignment = 8;

  void* Allocate(std::size_t size) {
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (size > left_ && !Grow(size)) return nullptr;
    void* block = next_;
    next_ += size;
    left_ -= size;
    return block;
  }

  void FreeAll() {
    while (chunks_) {
      Chunk* previous = chunks_->previous;
      std::free(chunks_);
      chunks_ = previous;
    }
    next_ = nullptr;
    left_ = 0;
  }

 private:
  struct alignas(kAlignment) Chunk {
    Chunk* previous;
  };
  static constexpr std::size_t kChunkSize = 1 << 20;

  bool Grow(std::size_t size) {
    const std::size_t bytes = sizeof(Chunk) + (size > kChunkSize ? size : kChunkSize);
    auto* chunk = static_cast<Chunk*>(std::malloc(bytes));
    if (!chunk) return false;
    chunk->previous = chunks_;
    chunks_ = chunk;
    next_ = reinterpret_cast<char*>(chunk + 1);
    left_ = bytes - sizeof(Chunk);
    return true;
  }

  Chunk* chunks_ = nullptr;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

Arena g_arena;

// A zero-terminated copy in the arena; `data` is null for no text at all.
struct ArenaText {
  const wchar_t* data = nullptr;
  std::size_t size = 0;

  std::wstring_view view() const {
    return data ? std::wstring_view(data, size) : std::wstring_view();
  }

  bool Assign(LPCWSTR text) {
    const std::size_t length = std::wcslen(text);
    auto* copy = static_cast<wchar_t*>(g_arena.Allocate((length + 1) * sizeof(wchar_t)));
    if (!copy) return false;
    std::memcpy(copy, text, (length + 1) * sizeof(wchar_t));
    data = copy;
    size = length;
    return true;
  }
};

class ObjectBase {
 public:
  ObjectBase() { ++g_live_objects; }
  virtual ~ObjectBase() = default;

  ULONG AddRefCount() {
    if (released_) Die("AddRef on an object already released for the last time");
    return ++references_;
  }

  ULONG ReleaseCount() {
    if (references_ == 0) Die("Release past zero");
    if (--references_ > 0) return references_;
    released_ = true;
    --g_live_objects;
    DropContents();
    if (!InArena()) {
      next_released_ = g_released;
      g_released = this;
    }
    return 0;
  }

  // Ends an object that was never handed out.
  void Discard() {
    --g_live_objects;
    if (InArena()) {
      this->~ObjectBase();
    } else {
      delete this;
    }
  }

  // Hands out `riid` without touching the fault plan.
  virtual HRESULT QueryInternal(REFIID riid, void** object) = 0;

  static void FreeReleased() {
    while (g_released) {
      ObjectBase* next = g_released->next_released_;
      delete g_released;
      g_released = next;
    }
  }

 protected:
  // Lets go of what the object holds (references to other objects among it) at its last Release.
  virtual void DropContents() = 0;

  // Objects in the arena have nothing to destroy and go with it; the others are deleted one by one.
  virtual bool InArena() const { return false; }

  template <class Interface>
  HRESULT Hand(Interface* pointer, void** object) {
    AddRefCount();
    *object = pointer;
    return S_OK;
  }

 private:
  ULONG references_ = 0;
  bool released_ = false;
  ObjectBase* next_released_ = nullptr;
};

// Applies the fault plan to the tool's QueryInterface for the interfaces the plan names.
bool QueryFails(REFIID riid) {
  if (IsEqualIID(riid, IID_IPropertyStore)) return ShouldFail(Operation::QueryPropertyStore);
  if (IsEqualIID(riid, IID_IObjectArray)) return ShouldFail(Operation::QueryObjectArray);
  if (IsEqualIID(riid, IID_IShellLinkW)) return ShouldFail(Operation::QueryShellLinkW);
  return false;
}

HRESULT PublicQuery(ObjectBase& object, REFIID riid, void** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (QueryFails(riid)) return E_FAIL;
  return object.QueryInternal(riid, result);
}

// A counted reference held inside the stand-in; moves hand theirs over.
class Held {
 public:
  explicit Held(IUnknown* object) : object_(object) { object_->AddRef(); }
  Held(Held&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (object_) object_->Release();
  }
  IUnknown* get() const { return object_; }

 private:
  IUnknown* object_;
};

#define CORVANE_STANDIN_IUNKNOWN                                                  \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override { \
    return PublicQuery(*this, riid, object);                                      \
  }                                                                               \
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefCount(); }             \
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseCount(); }

class ShellLink final : public ObjectBase, public IShellLinkW, public IPropertyStore {
 public:
  CORVANE_STANDIN_IUNKNOWN

  HRESULT QueryInternal(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellLinkW)) {
      return Hand(static_cast<IShellLinkW*>(this), object);
    }
    if (IsEqualIID(riid, IID_IPropertyStore))
      return Hand(static_cast<IPropertyStore*>(this), object);
    return E_NOINTERFACE;
  }

  bool IsSeparator() const { return separator_ && *separator_; }
  std::wstring_view path() const { return path_.view(); }
  std::wstring_view arguments() const { return arguments_.view(); }
  std::wstring_view title() const { return title_.view(); }

  // IShellLinkW: the tool sets the path and the arguments; nothing else is offered.
  HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) override {
    return SetText(Operation::SetPath, file, path_);
  }
  HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR args) override {
    return SetText(Operation::SetArguments, args, arguments_);
  }
  HRESULT STDMETHODCALLTYPE GetPath(LPWSTR, int, WIN32_FIND_DATAW*, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHotkey(WORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHotkey(WORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetShowCmd(int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetShowCmd(int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR, int, int*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR, int) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resolve(HWND, DWORD) override { return E_NOTIMPL; }

  // IPropertyStore: values set are held back until Commit, as the Shell's link does.
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, REFPROPVARIANT value) override {
    if (ShouldFail(Operation::SetValue)) return E_FAIL;
    if (IsEqualPropertyKey(key, PKEY_Title)) {
      if (value.vt != VT_LPWSTR || !value.pwszVal) return E_INVALIDARG;
      if (!pending_title_.Assign(value.pwszVal)) return E_OUTOFMEMORY;
    } else if (IsEqualPropertyKey(key, PKEY_AppUserModel_IsDestListSeparator)) {
      if (value.vt != VT_BOOL) return E_INVALIDARG;
      pending_separator_ = value.boolVal == VARIANT_TRUE;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit() override {
    if (ShouldFail(Operation::Commit)) return E_FAIL;
    if (pending_title_.data) title_ = std::exchange(pending_title_, ArenaText());
    if (pending_separator_) separator_ = std::exchange(pending_separator_, std::nullopt);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY, PROPVARIANT*) override { return E_NOTIMPL; }

 private:
  // The text stays in the arena until the apartment ends.
  void DropContents() override { path_ = arguments_ = title_ = pending_title_ = ArenaText(); }
  bool InArena() const override { return true; }

  // The link keeps the zero-terminated string it was given, as the Shell does.
  static HRESULT SetText(Operation operation, LPCWSTR text, ArenaText& field) {
    if (ShouldFail(operation)) return E_FAIL;
    if (!text) return E_INVALIDARG;
    return field.Assign(text) ? S_OK : E_OUTOFMEMORY;
  }

  // Path and arguments are empty until set; a title is there once committed.
  ArenaText path_{L"", 0};
  ArenaText arguments_{L"", 0};
  ArenaText title_;
  ArenaText pending_title_;
  std::optional<bool> separator_;
  std::optional<bool> pending_separator_;
};

// The link behind an entry, if it is one of ours. A link has two IUnknown bases, which makes a
// dynamic_cast to it a search of the class tree; the exact type and the start of the complete
// object say the same for far less.
const ShellLink* OurLink(IUnknown* object) {
  if (typeid(*object) != typeid(ShellLink)) return nullptr;
  return static_cast<const ShellLink*>(dynamic_cast<const void*>(object));
}

class ObjectCollection final : public ObjectBase, public IObjectCollection {
 public:
  CORVANE_STANDIN_IUNKNOWN

  HRESULT QueryInternal(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IObjectArray) ||
        IsEqualIID(riid, IID_IObjectCollection)) {
      return Hand(static_cast<IObjectCollection*>(this), object);
    }
    return E_NOINTERFACE;
  }

  // An entry and, when it is one of our links, the link, found once as the entry is added.
  struct Entry {
    explicit Entry(IUnknown* object) : held(object), link(OurLink(object)) {}
    Held held;
    const ShellLink* link;
  };

  const std::vector<Entry>& items() const { return items_; }

  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<UINT>(items_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAt(UINT index, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (index >= items_.size()) return E_INVALIDARG;
    return items_[index].held.get()->QueryInterface(riid, object);
  }
  HRESULT STDMETHODCALLTYPE AddObject(IUnknown* object) override {
    if (ShouldFail(Operation::AddObject)) return E_FAIL;
    if (!object) return E_INVALIDARG;
    try {
      items_.emplace_back(object);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddFromArray(IObjectArray*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveObjectAt(UINT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }

 private:
  void DropContents() override { std::vector<Entry>().swap(items_); }

  std::vector<Entry> items_;
};

ObjectBase* NewObject(ShellClass shell_class);

class DestinationList final : public ObjectBase, public ICustomDestinationList {
 public:
  CORVANE_STANDIN_IUNKNOWN

  HRESULT QueryInternal(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICustomDestinationList)) {
      return Hand(static_cast<ICustomDestinationList*>(this), object);
    }
    return E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE SetAppID(LPCWSTR app_id) override {
    if (ShouldFail(Operation::SetAppID)) return E_FAIL;
    if (!app_id) return E_INVALIDARG;
    try {
      app_id_ = app_id;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  // Without an application id there is no list to begin.
  HRESULT STDMETHODCALLTYPE BeginList(UINT* min_slots, REFIID riid, void** removed) override {
    if (removed) *removed = nullptr;
    if (ShouldFail(Operation::BeginList)) return E_FAIL;
    if (!min_slots || !removed) return E_POINTER;
    if (!app_id_) return E_UNEXPECTED;
    ObjectBase* empty = NewObject(ShellClass::EnumerableObjectCollection);
    if (!empty) return E_OUTOFMEMORY;
    const HRESULT hr = empty->QueryInternal(riid, removed);
    if (FAILED(hr)) {
      empty->Discard();
      return hr;
    }
    *min_slots = 10;
    begun_ = true;
    categories_.clear();
    tasks_.reset();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE AppendCategory(LPCWSTR category, IObjectArray* entries) override {
    if (ShouldFail(Operation::AppendCategory)) return E_FAIL;
    if (!begun_) return E_UNEXPECTED;
    ObjectCollection* collection = OurCollection(entries);
    if (!category || !collection) return E_INVALIDARG;
    try {
      categories_.push_back(Category{category, Snapshot(collection)});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE AddUserTasks(IObjectArray* entries) override {
    if (ShouldFail(Operation::AddUserTasks)) return E_FAIL;
    if (!begun_) return E_UNEXPECTED;
    ObjectCollection* collection = OurCollection(entries);
    if (!collection) return E_INVALIDARG;
    try {
      tasks_.emplace(collection);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CommitList() override {
    if (ShouldFail(Operation::CommitList)) return E_FAIL;
    if (!begun_) return E_UNEXPECTED;
    try {
      std::vector<CategoryView> categories;
      categories.reserve(categories_.size());
      for (const Category& category : categories_) {
        categories.push_back(CategoryView{category.name, Views(category.entries)});
      }
      const std::vector<ItemView> tasks = tasks_ ? Views(*tasks_) : std::vector<ItemView>();
      if (!ReplaceStoreFile(*app_id_, JumpListDocument(*app_id_, categories, tasks))) {
        return E_FAIL;
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    begun_ = false;
    categories_.clear();
    tasks_.reset();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE AppendKnownCategory(KNOWNDESTCATEGORY) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRemovedDestinations(REFIID, void** object) override {
    if (object) *object = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DeleteList(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AbortList() override { return E_NOTIMPL; }

 private:
  // The entries of a collection as they were handed over. A collection only grows, so its first
  // `count` entries stay what they were, and holding the collection holds them.
  struct Snapshot {
    explicit Snapshot(ObjectCollection* of)
        : collection(static_cast<IObjectCollection*>(of)), entries(of), count(of->items().size()) {}
    Held collection;
    const ObjectCollection* entries;
    std::size_t count;
  };

  struct Category {
    std::wstring name;
    Snapshot entries;
  };

  static ObjectCollection* OurCollection(IObjectArray* entries) {
    return entries ? dynamic_cast<ObjectCollection*>(entries) : nullptr;
  }

  static std::vector<ItemView> Views(const Snapshot& snapshot) {
    std::vector<ItemView> views;
    views.reserve(snapshot.count);
    const std::vector<ObjectCollection::Entry>& items = snapshot.entries->items();
    for (std::size_t i = 0; i < snapshot.count; ++i) {
      const ShellLink* link = items[i].link;
      if (!link) continue;
      if (link->IsSeparator()) {
        views.push_back(ItemView{true, {}, {}, {}});
      } else {
        views.push_back(ItemView{false, link->path(), link->arguments(), link->title()});
      }
    }
    return views;
  }

  void DropContents() override {
    categories_.clear();
    tasks_.reset();
  }

  std::optional<std::wstring> app_id_;
  bool begun_ = false;
  std::vector<Category> categories_;
  std::optional<Snapshot> tasks_;
};

ObjectBase* NewObject(ShellClass shell_class) {
  switch (shell_class) {
    case ShellClass::DestinationList:
      return new (std::nothrow) DestinationList;
    case ShellClass::EnumerableObjectCollection:
      return new (std::nothrow) ObjectCollection;
    case ShellClass::ShellLink:
      static_assert(alignof(ShellLink) <= Arena::kAlignment);
      if (void* memory = g_arena.Allocate(sizeof(ShellLink))) return new (memory) ShellLink;
      return nullptr;
  }
  return nullptr;
}

}  // namespace

bool ShellClassFromClsid(REFCLSID clsid, ShellClass* shell_class) {
  if (IsEqualGUID(clsid, CLSID_DestinationList)) {
    *shell_class = ShellClass::DestinationList;
  } else if (IsEqualGUID(clsid, CLSID_EnumerableObjectCollection)) {
    *shell_class = ShellClass::EnumerableObjectCollection;
  } else if (IsEqualGUID(clsid, CLSID_ShellLink)) {
    *shell_class = ShellClass::ShellLink;
  } else {
    return false;
  }
  return true;
}

HRESULT CreateShellObject(ShellClass shell_class, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  static constexpr Operation kCreation[] = {Operation::CoCreateDestinationList,
                                            Operation::CoCreateEnumerableObjectCollection,
                                            Operation::CoCreateShellLink};
  if (ShouldFail(kCreation[static_cast<int>(shell_class)])) return E_FAIL;
  ObjectBase* created = NewObject(shell_class);
  if (!created) return E_OUTOFMEMORY;
  const HRESULT hr = created->QueryInternal(riid, object);
  if (FAILED(hr)) {
    // Never handed out, so never counted as released either.
    created->Discard();
  }
  return hr;
}

long LiveObjectCount() { return g_live_objects; }

void EndOfApartment(long task_memory_blocks) {
  if (g_live_objects > 0 || task_memory_blocks > 0) {
    std::fprintf(stderr,
                 "corvane-shell-standin: %ld objects still referenced, %ld task memory blocks "
                 "still allocated\n",
                 g_live_objects, task_memory_blocks);
    std::fflush(stderr);
  }
  ObjectBase::FreeReleased();
  // Links still referenced live on in the arena; it goes once nothing is.
  if (g_live_objects == 0) g_arena.FreeAll();
}

}  // namespace corvane::standin
