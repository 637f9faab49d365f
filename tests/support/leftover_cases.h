// The files a commit finds beside its list, for the store test of each host: only an old
// temporary file that no writer holds is a leftover to remove.
#pragma once

namespace corvane::testing {

struct LeftoverCase {
  const char* name;
  int age_seconds;
  bool held;  // by a writer that is still at work
  bool kept;
};

inline constexpr LeftoverCase kLeftoverCases[] = {
    {".incoming-killed", 600, false, false},
    {".incoming-writing", 600, true, true},
    {".incoming-recent", 60, false, true},
    {"incoming-not-ours", 600, false, true},
};

}  // namespace corvane::testing
