// The packaged Linux checker: no Shell keeps a jump list here, so there is nothing to ask.
#include "checker/removed_destinations.h"

namespace corvane {

bool QueryRemovedDestinations(const std::wstring&, std::vector<RemovedLink>&, std::string& error) {
  error =
      "--removed asks the Windows Shell for the links the user removed; this build has no Shell "
      "(run corvane-check.exe on Windows)";
  return false;
}

}  // namespace corvane
