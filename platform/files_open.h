// The steps of files.cc that differ between hosts: opening a named file in binary mode, creating
// one that must not exist yet, and renaming one over another.
#pragma once

#include <cstdio>
#include <string>

namespace corvane {

std::FILE* OpenFile(const std::wstring& name, bool for_writing);

// A new file, for writing; null if it cannot be made, with `taken` set if the name exists.
std::FILE* CreateNewFile(const std::wstring& name, bool& taken);

// Puts the file `from` in place of `to`, which may exist.
bool RenameOver(const std::wstring& from, const std::wstring& to);

void RemoveNamedFile(const std::wstring& name);

}  // namespace corvane
