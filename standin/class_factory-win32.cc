#include "standin/class_factory-win32.h"

namespace corvane::standin {

namespace {

// Factory references and server locks together.
LONG g_server_locks = 0;

class ClassFactory final : public IClassFactory {
 public:
  explicit constexpr ClassFactory(ShellClass shell_class) : shell_class_(shell_class) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) noexcept override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      AddRef();
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override {
    return InterlockedIncrement(&g_server_locks);
  }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    return InterlockedDecrement(&g_server_locks);
  }

  // The tool's creation call: CreateShellObject applies the fault plan's CoCreateInstance:*.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid,
                                           void** object) noexcept override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateShellObject(shell_class_, riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) noexcept override {
    if (lock) {
      InterlockedIncrement(&g_server_locks);
    } else {
      InterlockedDecrement(&g_server_locks);
    }
    return S_OK;
  }

 private:
  ShellClass shell_class_;
};

// In the order of ShellClass.
ClassFactory g_factories[] = {ClassFactory(ShellClass::DestinationList),
                              ClassFactory(ShellClass::EnumerableObjectCollection),
                              ClassFactory(ShellClass::ShellLink)};

}  // namespace

IClassFactory* ClassFactoryOf(ShellClass shell_class) {
  return &g_factories[static_cast<int>(shell_class)];
}

bool ServerInUse() { return g_server_locks != 0; }

}  // namespace corvane::standin
