// The steps of files.cc that differ between hosts: opening a named file in binary mode, creating
// one that must not exist yet, and renaming one over another.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace corvane {

std::FILE* OpenFile(const std::wstring& name, bool for_writing);

enum class NewFileResult { kWritten, kNameTaken, kNoFolder, kFailed };

// Creates the file, which must not exist yet, and writes `bytes` to it; never opens one that
// exists. A file it made and could not write whole is removed again.
NewFileResult WriteNewFile(const std::wstring& name, std::string_view bytes);

// Puts the file `from` in place of `to`, which may exist.
bool RenameOver(const std::wstring& from, const std::wstring& to);

void RemoveNamedFile(const std::wstring& name);

}  // namespace corvane
