// Opening a named file in binary mode, the one step of files.cc that differs between hosts.
#pragma once

#include <cstdio>
#include <string>

namespace corvane {

std::FILE* OpenFile(const std::wstring& name, bool for_writing);

}  // namespace corvane
