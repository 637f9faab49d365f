// The floor under corvane-delete.exe's run under Wine: the same COM calls in the same order
// (CoInitialize, the destination list, DeleteList for the id of its one argument, CoUninitialize)
// and nothing around them: the C runtime's arguments, no check of the id and no message. Built
// with the same compiler and release flags.
#include "jumplist/shell_ids.h"
#include "platform/com_apartment.h"
#include "platform/com_ptr.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const corvane::ComApartment apartment;
  if (!apartment.entered()) return 1;
  corvane::ComPtr<ICustomDestinationList> list;
  if (FAILED(corvane::CreateInstanceOf(CLSID_DestinationList, CLSCTX_INPROC_SERVER, list)))
    return 1;
  return FAILED(list->DeleteList(argv[1])) ? 1 : 0;
}
