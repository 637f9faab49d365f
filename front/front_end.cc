#include "front/front_end.h"

#include <new>

#include "interpreter/command_loop.h"
#include "jumplist/jump_list_builder.h"
#include "platform/com_apartment.h"

namespace corvane {

void WriteUsage(TextOutput& output) {
  // The first line end is part of the text and gets no flush of its own.
  output.Write("Usage:\n");
  output.WriteLine("\tCorvane [AppUserModelId]");
  output.WriteLine("");
  output.WriteLine(
      "After starting Corvane standard input determines the jump list for the specified "
      "AppUserModelId.");
  output.WriteLine("Each line of standard input defines an entry in the jump list:");
  WriteCommandSyntax(output);
  output.WriteLine("");
  output.WriteLine(
      "Use 'item' to add a new entry to 'category' with name 'name' and executing 'executable "
      "path' with 'arguments' passed to it.");
  output.WriteLine("Use 'separator' to add a separator to 'category'.");
  output.WriteLine("A category name of '-' adds to the User Items list.");
  output.WriteLine("Use 'exit' to quit and save the jump list.");
  output.WriteLine("");
  output.WriteLine("Example: ");
  output.WriteLine("\tCorvane Contoso.GM.Readme.1");
  output.WriteLine(
      "\t\titem Readme List,C:\\windows\\notepad.exe,C:\\windows\\system32\\drivers\\gmreadme.txt,"
      "GM Readme");
  output.WriteLine("\t\tseparator Readme List");
  output.WriteLine("\t\titem Readme List,C:\\windows\\notepad.exe,C:\\foo.txt,Foo Text");
  output.WriteLine("\t\titem -,C:\\windows\\notepad.exe,C:\\bar.txt,User Task Bar");
  output.WriteLine("\t\texit");
}

int RunCorvane(const std::vector<std::wstring>& arguments, ByteInput& input, TextOutput& output) {
  if (arguments.size() != 2) {
    WriteUsage(output);
    return 0;
  }
  const ComApartment apartment;
  if (!apartment.entered()) return 0;
  // Input cut short by a read error, or not held whole because memory ran out, in the tool or in
  // the Shell, would replace a complete list with part of one: only input read whole is
  // committed. Any other list is aborted as the builder goes, before the apartment does.
  try {
    JumpListBuilder builder(arguments[1]);
    if (EndedNormally(RunCommandLoop(builder, input, output))) builder.Commit();
  } catch (const std::bad_alloc&) {
    // Memory ran out inside the Shell as the list was opened or committed: the builder, gone,
    // has aborted it.
  }
  return 0;
}

}  // namespace corvane
