// corvane-delete's front end: removes an application's custom jump list through the Shell's
// DeleteList, the step an uninstaller takes before the application's files go, and returns the
// exit status: 0 when the list is gone or there was none; 1 when COM or the Shell failed, with one
// line on `errors` naming the call and its HRESULT; 2, with the usage on `errors`, for a wrong
// argument count or an id that Windows never accepts. It reads no standard input.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace corvane {

int RunDelete(const std::vector<std::wstring>& arguments, TextOutput& output, TextOutput& errors);

void WriteDeleteUsage(TextOutput& output);

}  // namespace corvane
