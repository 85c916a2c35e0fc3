// The telemetry event of a document at EndDoc: sent only when the printer's
// device setting 1154 is 11287, item 59 is absent and the document was not
// aborted, with the copy count of the job's devmode (when item 1 holds a
// sane one and the ticket did not fill the record) and the page count.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/Spooler.h"
#include "tests/complugins/renps/hooks/HookTestJob.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace plugintest {
namespace {

using testsupport::RecordingCoreDdi;

constexpr AttributeBytesFeatureId DEVICE_SETTING_TELEMETRY = 1154;
constexpr LONG VAL_TELEMETRY_ON = 11287;

class EndDocTelemetryTest : public HookTestJob {
 protected:
  void TelemetrySetting(std::optional<LONG> value) {
    AttributeBytesRawList settings;
    if (value) settings.AddOptionValue(DEVICE_SETTING_TELEMETRY, *value);
    SetDeviceSettings(settings);
  }
  // A document of two pages on a fresh PDEV, ended with the flags; the
  // state may be changed before EndDoc.
  void PrintDocument(FLONG flags, const std::function<void(QOemPdevPs&)>& beforeEndDoc = nullptr) {
    RecordingCoreDdi core;
    ASSERT_NE(BeginDocument(core, u"telemetry"), 0u);
    for (int page = 0; page < 2; ++page) {
      ASSERT_TRUE(StartPage());
      ASSERT_TRUE(SendPage());
    }
    if (beforeEndDoc) beforeEndDoc(State());
    ASSERT_TRUE(EndDoc(flags));
    EndDocument();
  }
};

TEST_F(EndDocTelemetryTest, TheEventIsLaunchedOnlyWhenTheSwitchIsOnAndTheJobAllowsIt) {
  // A helper path that names no program: each launch attempt is traced with
  // it at once, so a test sees whether the event went out.
  const std::string helper = (Machine().Root() / "no-such-telemetry-helper").string();
  testsupport::ScopedEnvironment environment("QELVO_TELEMETRY_HELPER", helper.c_str());
  const std::u16string helperText(helper.begin(), helper.end());
  struct Case {
    const char* what;
    std::optional<LONG> setting;
    bool noTelemetryItem;  // item 59
    FLONG flags;
    bool launched;
  } cases[] = {
      {"switch on", VAL_TELEMETRY_ON, false, 0, true},
      {"aborted document", VAL_TELEMETRY_ON, false, ED_ABORTDOC, false},
      {"item 59 present", VAL_TELEMETRY_ON, true, 0, false},
      {"another setting value", 11288, false, 0, false},
      {"no setting", std::nullopt, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TelemetrySetting(c.setting);
    testsupport::ReportRecorder reports;
    PrintDocument(c.flags, [&](QOemPdevPs& state) {
      if (c.noTelemetryItem) state.SetItem(QOEMPDEV_ITEM_NO_TELEMETRY, DWORD{0});
    });
    EXPECT_EQ(reports.HasTraceContaining(helperText), c.launched);
  }
}

TEST_F(EndDocTelemetryTest, TheEventCarriesTheCopiesOfASaneDevmodeAndThePages) {
  // A helper that leaves its string and numeric properties in a file.
  const std::filesystem::path folder = Machine().Root() / "telemetry";
  std::filesystem::create_directories(folder);
  const std::filesystem::path helper = folder / "helper.sh";
  testsupport::WriteWholeFile(helper, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$3\" \"$4\" > \"" + folder.string() +
                                          "/part\" && mv \"" + folder.string() + "/part\" \"" + folder.string() +
                                          "/event\"\n");
  std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
  testsupport::ScopedEnvironment environment("QELVO_TELEMETRY_HELPER", helper.c_str());
  TelemetrySetting(VAL_TELEMETRY_ON);
  Devmode().Public()->dmCopies = 3;
  struct Case {
    const char* what;
    std::function<void(QOemPdevPs&)> change;
    std::string strings;
    std::string numbers;
  } cases[] = {
      {"the job's devmode", nullptr, "", "NumberCopies|3;NumberPages|2;"},
      {"a devmode whose dmSize is 0xFFFF",
       [](QOemPdevPs& state) {
         ByteBuffer devmode;
         state.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode);
         std::vector<BYTE> bytes(devmode.getLpbyte(), devmode.getLpbyte() + devmode.size());
         bytes[offsetof(DEVMODEW, dmSize)] = 0xFF;
         bytes[offsetof(DEVMODEW, dmSize) + 1] = 0xFF;
         state.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())));
       },
       "", "NumberPages|2;"},
      {"a record the ticket filled",
       [](QOemPdevPs& state) { state.m_oTelemetry.m_mapStringProperties[u"JobType"] = u"Normal"; },
       "JobType|Normal;", "NumberPages|2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder / "event");
    PrintDocument(0, c.change);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(folder / "event"); }));
    EXPECT_EQ(testsupport::ReadWholeFile(folder / "event"), c.strings + "\n" + c.numbers + "\n");
  }
}

}  // namespace
}  // namespace plugintest
