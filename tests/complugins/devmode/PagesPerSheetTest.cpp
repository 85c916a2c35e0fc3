/*
 * Checks how many pages per sheet each n-up value gives, including 7246 and 5001, which both count
 * as one.
 */
#include <gtest/gtest.h>

#include <utility>

#include "complugins/devmode/PagesPerSheet.h"

namespace {

TEST(PagesPerSheet, FollowsTheNupValue) {
  const std::pair<DWORD, DWORD> cases[] = {{7240, 1}, {7241, 2}, {7242, 4}, {7243, 6},
                                           {7244, 9}, {7245, 16}, {7246, 1}, {5001, 1}};
  for (const auto& [nup, pages] : cases) EXPECT_EQ(GetPagesPerSheet(nup), pages) << nup;
}

}  // namespace
