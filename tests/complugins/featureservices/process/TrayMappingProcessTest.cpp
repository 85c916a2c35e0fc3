// Two processes on one printer's tray mapping: what one stores the other
// reads, entry by entry.
#include <gtest/gtest.h>

#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/featureservices/TrayHandler.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/ChildProcess.h"

using namespace featureservicestest;

namespace {

// Waits for the peer to end before taking its output, so what it stored is complete on return. The
// peer exits with 0 on success, 2 for a wrong argument, 3 if the printer does not open and 4 if
// the write is refused.
int RunPeer(const char* mode, std::string& output) {
  testsupport::ChildProcess peer(testsupport::BuildBinDirectory() / "TrayMappingPeer", {mode});
  const int exitCode = peer.Wait();
  output = peer.Output();
  return exitCode;
}

TEST(TrayMappingProcesses, WhatAnotherProcessStoredIsRead) {
  // Made before the peer starts, because the peer opens the printer that the fixture sets up.
  FeatureServicesFixture fixture;
  std::string output;
  ASSERT_EQ(RunPeer("write", output), 0) << output;
  TrayHandler handler(fixture.Handle(), nullptr, nullptr, nullptr);
  handler.ReadTrayMappings();
  // Stops the test here on a wrong size, since entry 1 is used below.
  ASSERT_EQ(handler.m_MappingEntries.size(), 2u);
  EXPECT_EQ(handler.m_sDriverEmulation, CQString(u"Peer emulation"));
  EXPECT_EQ(handler.m_MappingEntries[1].wMsBinId, 260);
  EXPECT_EQ(static_cast<int>(handler.m_MappingEntries[1].dwValueEnum), VAL_TRAY_2);
  EXPECT_EQ(capabilities::ReadName(handler.m_MappingEntries[1].szName), CQString(u"Lower"));
}

TEST(TrayMappingProcesses, WhatThisProcessStoredIsReadByAnother) {
  FeatureServicesFixture fixture;
  TrayHandler handler(fixture.Handle(), nullptr, nullptr, nullptr);
  _tag_InputBinRec entry{};
  entry.wMsBinId = 4;
  entry.dwValueEnum = VAL_BYPASS_TRAY;
  // The accented letter is one UTF-16 unit and must arrive as the two UTF-8 bytes C3 A9 in the
  // peer's output.
  capabilities::WriteName(entry.szName, u"Bypass \u00e9");
  handler.m_MappingEntries = {entry};
  ASSERT_TRUE(handler.WriteTrayMappings(CQString(u"Here")));
  std::string output;
  ASSERT_EQ(RunPeer("read", output), 0) << output;
  EXPECT_NE(output.find("emulation=Here\n"), std::string::npos) << output;
  EXPECT_NE(output.find("bin=4 value=7151 name=Bypass \xc3\xa9\n"), std::string::npos) << output;
}

}  // namespace
