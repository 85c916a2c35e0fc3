// Facts about the calling application: the families by file name, and the
// modern (packaged) application that the process's setting announces.
#include "outside/Brannel/Application.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"

namespace {

// Checks two independent questions about the calling application: which family an executable
// belongs to, judged by the file name without its folders (a folder named acro does not count),
// and whether an environment variable declares it modern.
TEST(Application, FamiliesAreRecognisedByTheFileNameAlone) {
  EXPECT_TRUE(Application::IsApplicationFromAdobeAcrobatFamily(CQString(u"C:\\Apps\\AcroRd32.exe")));
  EXPECT_FALSE(Application::IsApplicationFromAdobeAcrobatFamily(CQString(u"C:\\acro\\viewer.exe")));
  EXPECT_TRUE(Application::IsApplicationFromApchaeOfficeFamily(CQString(u"APCHAEWriter.exe")));
  EXPECT_FALSE(Application::IsApplicationFromApchaeOfficeFamily(CQString(u"writer.exe")));
}

// Only the exact text "1" counts; "11" and "true" do not. A null value in the table stands for the
// variable being unset.
TEST(Application, OnlyTheSettingOneMakesAModernApplication) {
  struct Case {
    const char* value;
    bool modern;
  } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"true", false}, {"11", false}};
  for (const Case& c : cases) {
    // Created anew in each pass, so one row's setting is gone before the next row applies its own.
    testsupport::ScopedEnvironment environment(Application::MODERN_APPLICATION_VARIABLE, c.value);
    EXPECT_EQ(Application::IsCallingApplicationModernAPP(), c.modern) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
