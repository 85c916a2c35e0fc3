// OperatingSystem's answers, and what answering them costs a process: the
// utility library asks the core library about visual styles and never
// brings in the window layer.
#include "outside/Brannel/OperatingSystem.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/utsname.h>

#include <string>

#include "platform/VisualStyles.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// The expected text is built from uname() on the running host, so no particular system or release
// is assumed: system name, release and machine, joined by single spaces.
TEST(OperatingSystem, TheDisplayableVersionNamesTheSystemAndItsRelease) {
  struct utsname name {};
  ASSERT_EQ(uname(&name), 0);
  const std::string version = OperatingSystem::GetDisplayableOsVersion().ToUtf8();
  EXPECT_EQ(version, std::string(name.sysname) + " " + name.release + " " + name.machine);
}

TEST(OperatingSystem, ThemesFollowTheVisualStylesSwitch) {
  EXPECT_FALSE(OperatingSystem::IsUiThemeEnabled()) << "off until turned on";
  // The switch is process-wide state. It is turned off again at the end, and the first expectation
  // relies on nothing earlier having left it on.
  platform::SetVisualStylesActive(true);
  EXPECT_TRUE(OperatingSystem::IsUiThemeEnabled());
  platform::SetVisualStylesActive(false);
  EXPECT_FALSE(OperatingSystem::IsUiThemeEnabled());
}

TEST(OperatingSystem, PaperSizesAndMeasurementFollowTheLocaleUnlessFixed) {
  {
    // LC_ALL outranks LANG and the separate LC_ categories, so it settles both paper and
    // measurement whatever else the environment holds.
    testsupport::ScopedEnvironment locale{{"LC_ALL", "en_US.UTF-8"}};
    EXPECT_TRUE(OperatingSystem::UseEnglishPaperSizes());
    EXPECT_FALSE(OperatingSystem::IsMetricCountry());
  }
  {
    testsupport::ScopedEnvironment locale{{"LC_ALL", "de_DE.UTF-8"}};
    EXPECT_FALSE(OperatingSystem::UseEnglishPaperSizes());
    EXPECT_TRUE(OperatingSystem::IsMetricCountry());
    // Fixes the answers to those of the first block, English paper and not metric, although the
    // locale is still German.
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{true, false});
    EXPECT_TRUE(OperatingSystem::UseEnglishPaperSizes());
    EXPECT_FALSE(OperatingSystem::IsMetricCountry());
    // Passing nullopt lifts the fixed facts and the German locale counts again. Left in place,
    // they would also decide the next block.
    OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt);
    EXPECT_FALSE(OperatingSystem::UseEnglishPaperSizes());
  }
  {
    // LC_ALL is unset because it would hide the other two. Paper then follows LC_PAPER (Canada),
    // while measurement, for which this block sets no category, falls back to LANG (France), so
    // the two answers come from different countries.
    testsupport::ScopedEnvironment locale{{"LC_ALL", nullptr}, {"LC_PAPER", "en_CA.UTF-8"}, {"LANG", "fr_FR.UTF-8"}};
    EXPECT_TRUE(OperatingSystem::UseEnglishPaperSizes()) << "Canada's paper is Letter";
    EXPECT_TRUE(OperatingSystem::IsMetricCountry()) << "France measures in millimetres";
  }
}

TEST(OperatingSystem, TheUtilityLibraryLoadsNoWindowLayer) {
  bool windowLayerLoaded = false;
  // dl_iterate_phdr calls the lambda for each shared object loaded in the process. It takes a
  // plain function pointer, so the lambda cannot capture and the result travels through the data
  // pointer.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find("platform_ui") != std::string::npos) {
          *static_cast<bool*>(data) = true;
        }
        // A non-zero return would stop the walk; 0 lets it go on to the next object.
        return 0;
      },
      &windowLayerLoaded);
  EXPECT_FALSE(windowLayerLoaded);
}

}  // namespace
