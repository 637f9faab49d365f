// The tool's fixed texts as a user sees them, written out here rather than taken from the code, so
// that a change to them fails a test.
#pragma once

namespace corvane::testing {

inline constexpr char kUsage[] =
    "Usage:\n"
    "\tCorvane [AppUserModelId]\n"
    "\n"
    "After starting Corvane standard input determines the jump list for the specified "
    "AppUserModelId.\n"
    "Each line of standard input defines an entry in the jump list:\n"
    "\titem [category name],[executable path],[arguments],[name]\n"
    "\tseparator [category name]\n"
    "\texit\n"
    "\n"
    "Use 'item' to add a new entry to 'category' with name 'name' and executing 'executable path' "
    "with 'arguments' passed to it.\n"
    "Use 'separator' to add a separator to 'category'.\n"
    "A category name of '-' adds to the User Items list.\n"
    "Use 'exit' to quit and save the jump list.\n"
    "\n"
    "Example: \n"
    "\tCorvane Contoso.GM.Readme.1\n"
    "\t\titem Readme List,C:\\windows\\notepad.exe,C:\\windows\\system32\\drivers\\gmreadme.txt,GM "
    "Readme\n"
    "\t\tseparator Readme List\n"
    "\t\titem Readme List,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text\n"
    "\t\titem -,C:\\windows\\notepad.exe,C:\\bar.txt,User Task Bar\n"
    "\t\texit\n";

// What follows "Unknown command: " and the line itself.
inline constexpr char kUnknownTail[] =
    "Instead use: \n"
    "\titem [category name],[executable path],[arguments],[name]\n"
    "\tseparator [category name]\n"
    "\texit\n";

}  // namespace corvane::testing
