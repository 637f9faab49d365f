// The one place that decides where the COM and Shell declarations come from: the SDK headers of
// the toolchain on Windows, our own subset everywhere else.
#pragma once

#ifdef _WIN32
#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shlwapi.h>
#include <shobjidl.h>
#include <windows.h>
#else
#include "platform/com_subset-posix.h"
#endif
