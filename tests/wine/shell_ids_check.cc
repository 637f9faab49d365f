// Compares each of our Shell identifiers with the SDK's own, by the SDK's own comparisons, so that
// a mistyped value cannot ship. Names the ones that differ; the exit status is their count.
// The SDK's identifiers are defined here, through INITGUID, rather than taken from a library.
#include <initguid.h>

#include "jumplist/shell_ids.h"
// After the SDK headers that shell_ids.h brings in: it needs their PROPERTYKEY.
#include <propkey.h>

#include <cstdio>

namespace {

struct GuidPair {
  const char* name;
  const GUID& ours;
  const GUID& sdk;
};

struct KeyPair {
  const char* name;
  const PROPERTYKEY& ours;
  const PROPERTYKEY& sdk;
};

const GuidPair kGuids[] = {
    {"CLSID_DestinationList", corvane::CLSID_DestinationList, ::CLSID_DestinationList},
    {"CLSID_EnumerableObjectCollection", corvane::CLSID_EnumerableObjectCollection,
     ::CLSID_EnumerableObjectCollection},
    {"CLSID_ShellLink", corvane::CLSID_ShellLink, ::CLSID_ShellLink},
    {"IID_ICustomDestinationList", corvane::IID_ICustomDestinationList,
     ::IID_ICustomDestinationList},
    {"IID_IObjectArray", corvane::IID_IObjectArray, ::IID_IObjectArray},
    {"IID_IObjectCollection", corvane::IID_IObjectCollection, ::IID_IObjectCollection},
    {"IID_IShellLinkW", corvane::IID_IShellLinkW, ::IID_IShellLinkW},
    {"IID_IPropertyStore", corvane::IID_IPropertyStore, ::IID_IPropertyStore},
};

const KeyPair kKeys[] = {
    {"PKEY_Title", corvane::PKEY_Title, ::PKEY_Title},
    {"PKEY_AppUserModel_IsDestListSeparator", corvane::PKEY_AppUserModel_IsDestListSeparator,
     ::PKEY_AppUserModel_IsDestListSeparator},
};

}  // namespace

int wmain() {
  int differing = 0;
  for (const GuidPair& pair : kGuids) {
    if (!IsEqualGUID(pair.ours, pair.sdk)) {
      std::printf("differs from the SDK: %s\n", pair.name);
      ++differing;
    }
  }
  for (const KeyPair& pair : kKeys) {
    if (!IsEqualPropertyKey(pair.ours, pair.sdk)) {
      std::printf("differs from the SDK: %s\n", pair.name);
      ++differing;
    }
  }
  return differing;
}
