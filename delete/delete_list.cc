/*
 * Checks the one argument, answers the two options itself, and passes any other accepted id to the
 * Shell's DeleteList. RunDelete settles every usage question before COM is entered, so wrong usage
 * makes no Shell call. The first COM or Shell call that fails ends the run, and its HRESULT goes
 * to the error stream.
 */
#include "delete/delete_list.h"

#include "jumplist/app_id.h"
#include "jumplist/shell_ids.h"
#include "platform/com_apartment.h"
#include "platform/com_ptr.h"

namespace corvane {

namespace {

constexpr int kDeleted = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// "corvane-delete: DeleteList failed (0x80004005)": the call and its HRESULT, eight hex digits.
int Refused(TextOutput& errors, std::string_view call, HRESULT hr) {
  char code[] = "(0x00000000)";
  // A failing HRESULT is negative; as unsigned bits it can be shifted and masked four at a time.
  // The lowest digit goes to code[10], just before the bracket, and the highest to code[3], just
  // after "0x".
  const auto bits = static_cast<unsigned long>(hr);
  for (int digit = 0; digit < 8; ++digit) {
    code[10 - digit] = "0123456789ABCDEF"[(bits >> (4 * digit)) & 0xF];
  }
  errors.Write("corvane-delete: ");
  errors.Write(call);
  errors.Write(" failed ");
  errors.WriteLine(code);
  return kRefused;
}

int UsageError(TextOutput& errors, std::string_view why) {
  errors.Write("corvane-delete: ");
  errors.WriteLine(why);
  errors.WriteLine("");
  WriteDeleteUsage(errors);
  return kUsage;
}

// Why Windows would never accept the id, or empty if it would.
std::string_view Unaccepted(const std::wstring& app_id) {
  if (IsAcceptedAppId(app_id)) return {};
  // Length is tested before spaces, so an id with both faults is reported as too long. Only the
  // empty id is left for the last return.
  if (AppIdTooLong(app_id)) {
    return "the AppUserModelId is over 128 characters; Windows takes 128 at most";
  }
  if (AppIdHasSpace(app_id)) {
    return "the AppUserModelId contains a space, which Windows does not allow";
  }
  return "the AppUserModelId is empty";
}

int DeleteList(const std::wstring& app_id, TextOutput& errors) {
  // Declared before `list`, so that it is destroyed after it: the interface must be released while
  // the apartment still exists.
  const ComApartment apartment;
  if (!apartment.entered()) return Refused(errors, "CoInitialize", apartment.result());
  ComPtr<ICustomDestinationList> list;
  HRESULT hr = CreateInstanceOf(CLSID_DestinationList, CLSCTX_INPROC_SERVER, list);
  if (FAILED(hr)) return Refused(errors, "CoCreateInstance", hr);
  hr = list->DeleteList(app_id.c_str());
  if (FAILED(hr)) return Refused(errors, "DeleteList", hr);
  return kDeleted;
}

}  // namespace

void WriteDeleteUsage(TextOutput& output) {
  output.Write(
      "Usage: corvane-delete APPID\n"
      "\n"
      "Removes the custom jump list that corvane set for the application with this\n"
      "AppUserModelId, as an uninstaller does before the application's files go; Windows then\n"
      "shows its own list of the application's recent items again.\n"
      "\n"
      "  --help     print this text\n"
      "  --version  print the version\n"
      "\n"
      "Exit status: 0 when the list is gone or there was none; 1 when COM or the Shell failed\n"
      "(one line on standard error names the call and its HRESULT); 2 for wrong usage or an id\n"
      "that Windows never accepts (empty, over 128 characters, or with a space).\n");
  // Write does not flush as WriteLine does, so the text written in one piece is flushed here.
  output.Flush();
}

int RunDelete(const std::vector<std::wstring>& arguments, TextOutput& output, TextOutput& errors) {
  // The program's name is arguments[0], so two entries mean one argument. The count comes first,
  // so "--help" beside an id is wrong usage.
  if (arguments.size() != 2) return UsageError(errors, "give one AppUserModelId");
  const std::wstring& argument = arguments[1];
  if (argument == L"--help") {
    WriteDeleteUsage(output);
    return kDeleted;
  }
  if (argument == L"--version") {
    output.WriteLine("corvane-delete " CORVANE_VERSION);
    return kDeleted;
  }
  if (const std::string_view why = Unaccepted(argument); !why.empty()) {
    return UsageError(errors, why);
  }
  return DeleteList(argument, errors);
}

}  // namespace corvane
