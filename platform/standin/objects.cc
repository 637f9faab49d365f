#include "platform/standin/objects.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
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
    next_released_ = g_released;
    g_released = this;
    return 0;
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

// A counted reference held inside the stand-in; copies add references.
class Held {
 public:
  explicit Held(IUnknown* object) : object_(object) { object_->AddRef(); }
  Held(const Held& other) : object_(other.object_) { object_->AddRef(); }
  Held& operator=(const Held&) = delete;
  ~Held() { object_->Release(); }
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
  std::wstring_view path() const { return path_; }
  std::wstring_view arguments() const { return arguments_; }
  std::wstring_view title() const {
    return title_ ? std::wstring_view(*title_) : std::wstring_view();
  }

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
    try {
      if (IsEqualPropertyKey(key, PKEY_Title)) {
        if (value.vt != VT_LPWSTR || !value.pwszVal) return E_INVALIDARG;
        pending_title_.emplace(value.pwszVal);
      } else if (IsEqualPropertyKey(key, PKEY_AppUserModel_IsDestListSeparator)) {
        if (value.vt != VT_BOOL) return E_INVALIDARG;
        pending_separator_ = value.boolVal == VARIANT_TRUE;
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit() override {
    if (ShouldFail(Operation::Commit)) return E_FAIL;
    if (pending_title_) title_ = std::exchange(pending_title_, std::nullopt);
    if (pending_separator_) separator_ = std::exchange(pending_separator_, std::nullopt);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD, PROPERTYKEY*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY, PROPVARIANT*) override { return E_NOTIMPL; }

 private:
  void DropContents() override {
    path_ = std::wstring();
    arguments_ = std::wstring();
    title_.reset();
    pending_title_.reset();
  }

  // The link keeps the zero-terminated string it was given, as the Shell does.
  static HRESULT SetText(Operation operation, LPCWSTR text, std::wstring& field) {
    if (ShouldFail(operation)) return E_FAIL;
    if (!text) return E_INVALIDARG;
    try {
      field = text;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  std::wstring path_;
  std::wstring arguments_;
  std::optional<std::wstring> title_;
  std::optional<std::wstring> pending_title_;
  std::optional<bool> separator_;
  std::optional<bool> pending_separator_;
};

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

  const std::vector<Held>& items() const { return items_; }

  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<UINT>(items_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAt(UINT index, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (index >= items_.size()) return E_INVALIDARG;
    return items_[index].get()->QueryInterface(riid, object);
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
  void DropContents() override { std::vector<Held>().swap(items_); }

  std::vector<Held> items_;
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
      delete empty;
      --g_live_objects;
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
    const ObjectCollection* collection = OurCollection(entries);
    if (!category || !collection) return E_INVALIDARG;
    try {
      categories_.push_back(Category{category, collection->items()});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE AddUserTasks(IObjectArray* entries) override {
    if (ShouldFail(Operation::AddUserTasks)) return E_FAIL;
    if (!begun_) return E_UNEXPECTED;
    const ObjectCollection* collection = OurCollection(entries);
    if (!collection) return E_INVALIDARG;
    try {
      tasks_.emplace(collection->items());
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
        categories.push_back(CategoryView{category.name, Views(category.items)});
      }
      const std::vector<ItemView> tasks = tasks_ ? Views(*tasks_) : std::vector<ItemView>();
      if (!ReplaceStoreFile(StoreFileName(*app_id_),
                            JumpListDocument(*app_id_, categories, tasks))) {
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
  struct Category {
    std::wstring name;
    std::vector<Held> items;
  };

  static const ObjectCollection* OurCollection(IObjectArray* entries) {
    return entries ? dynamic_cast<const ObjectCollection*>(entries) : nullptr;
  }

  static std::vector<ItemView> Views(const std::vector<Held>& items) {
    std::vector<ItemView> views;
    views.reserve(items.size());
    for (const Held& item : items) {
      const auto* link = dynamic_cast<const ShellLink*>(item.get());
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
  std::optional<std::vector<Held>> tasks_;
};

ObjectBase* NewObject(ShellClass shell_class) {
  switch (shell_class) {
    case ShellClass::DestinationList:
      return new (std::nothrow) DestinationList;
    case ShellClass::EnumerableObjectCollection:
      return new (std::nothrow) ObjectCollection;
    case ShellClass::ShellLink:
      return new (std::nothrow) ShellLink;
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
    delete created;
    --g_live_objects;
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
}

}  // namespace corvane::standin
