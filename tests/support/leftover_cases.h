// The files a commit finds beside its list, for the store test of each host: only an old
// temporary file that no writer holds is a leftover to remove.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/com_apartment.h"
#include "tests/support/shell_fixture.h"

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

// A Shell fixture inside an apartment, for committing straight through the stand-in.
class StoreTest : public ShellFixture {
 protected:
  ComApartment apartment_;
};

// After a commit into `store`: each case is there or gone as it says, and the list is stored.
inline void ExpectLeftoversAsTheCasesSay(const std::string& store) {
  for (const auto& leftover : kLeftoverCases) {
    EXPECT_EQ(std::filesystem::exists(store + "/" + leftover.name), leftover.kept) << leftover.name;
  }
  EXPECT_TRUE(std::filesystem::exists(store + "/App.json"));
}

}  // namespace corvane::testing
