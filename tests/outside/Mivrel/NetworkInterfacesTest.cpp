// Whether the user can reach the internet is a setting: "0", "no" and
// "false" in any case say no; anything else, or nothing, says yes.
#include "outside/Mivrel/NetworkInterfaces.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"

namespace {

TEST(NetworkInterfacesTest, TheSettingSaysWhetherTheInternetCanBeReached) {
  const struct {
    const char* value;  // null: not set
    bool reachable;
  } cases[] = {{nullptr, true}, {"1", true}, {"yes", true}, {"0", false}, {"No", false}, {"FALSE", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(not set)");
    testsupport::ScopedEnvironment setting(NetworkInterfaces::INTERNET_ACCESS_VARIABLE, c.value);
    EXPECT_EQ(NetworkInterfaces::CanUserAccessInternet(), c.reachable);
  }
}

}  // namespace
