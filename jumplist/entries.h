// Factories for the two kinds of jump-list entry. Each returns the Shell's HRESULT and, on success,
// a new IShellLinkW reference in `entry` that the caller owns.
#pragma once

#include <string>

#include "platform/com_ptr.h"

namespace corvane {

HRESULT CreateLinkEntry(const std::wstring& path, const std::wstring& arguments,
                        const std::wstring& display_name, ComPtr<IShellLinkW>& entry);

HRESULT CreateSeparatorEntry(ComPtr<IShellLinkW>& entry);

}  // namespace corvane
