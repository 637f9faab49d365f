// The picture of the menu, as the taskbar lays out a jump list: the custom categories in commit
// order under their headers, then the tasks under "Tasks", each link by its title (a long one
// ending in an ellipsis, as the taskbar shows it); what the slot limit cuts is one line per
// category that counts it, and a footer names the list and counts.
// Written by hand, as the JSON is: output only, with XML's five escapes.
#pragma once

#include <string>

#include "checker/report.h"

namespace corvane {

std::string DrawMenu(const Report& report);

}  // namespace corvane
