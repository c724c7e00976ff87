// Every generated chip file (one of each layout unless KZL_ALL_CHIPS=1): the
// smoke program compiles and assembles with no message from gpasm.  The runs
// in gpsim are in test_sim_chips.cpp.
#include <gtest/gtest.h>

#include "unit/chips_fixture.h"

namespace {

TEST(Chips, SmokeProgramBuildsForEveryChip) {
  std::vector<chips::Chip> all = chips::Selected(chips::AllChips());
  ASSERT_FALSE(all.empty());
  auto Build = [](const chips::Chip& c) {
    TempDir dir;
    return chips::Build(c, chips::SmokeProgram(c), dir);
  };
  std::vector<std::string> logs = chips::ForEachChip<std::string>(all, Build);
  for (size_t k = 0; k < all.size(); k++)
    EXPECT_EQ(logs[k], "") << all[k].sName << "\n" << chips::SmokeProgram(all[k]);
}

}  // namespace
