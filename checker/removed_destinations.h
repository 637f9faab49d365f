// The links the user removed from the application's jump list, read from the Shell without
// starting a list. Where there is no Shell to ask, the query says so.
#pragma once

#include <string>
#include <vector>

#include "checker/problems.h"

namespace corvane {

// True with `links` filled; false with `error` set to one line saying why not.
bool QueryRemovedDestinations(const std::wstring& app_id, std::vector<RemovedLink>& links,
                              std::string& error);

}  // namespace corvane
