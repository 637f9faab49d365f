// The picture of the menu, as the taskbar lays out a jump list: the custom categories in commit
// order under their headers, then the tasks under "Tasks", each link by its title; entries that
// the slot limit cuts are drawn struck through and faded, and a footer names the list and counts.
// Written by hand, as the JSON is: output only, with XML's five escapes.
#pragma once

#include <string>

#include "checker/report.h"

namespace corvane {

std::string DrawMenu(const Report& report);

}  // namespace corvane
