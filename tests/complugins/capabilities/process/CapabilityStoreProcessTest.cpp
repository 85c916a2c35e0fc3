// Two processes on one printer's capability store: what one writes the
// other validates and reads, and both compute the same forms CRC (the form
// table is the same bytes in every process).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/ChildProcess.h"

using namespace capabilities;
using namespace capabilitytest;

namespace {

// The number is padded to eight hex digits, so 0x1a2b gives "forms-crc=00001a2b". The line has to
// match the peer's output character for character, line break included.
std::string FormsCrcLine(DWORD crc) {
  char line[32];
  std::snprintf(line, sizeof line, "forms-crc=%08x\n", crc);
  return line;
}

// Output is collected after the peer has ended, and it is filled in whatever the exit code, so
// that a failing test can print it.
int RunPeer(const char* mode, std::string& output) {
  testsupport::ChildProcess peer(testsupport::BuildBinDirectory() / "CapabilityStorePeer", {mode});
  const int exitCode = peer.Wait();
  output = peer.Output();
  return exitCode;
}

// The peer fills the store first and prints its forms CRC; this process then computes its own and
// looks for it in that output. Only after the three validations is the bin record taken from its
// slot and read.
TEST(CapabilityStoreProcesses, WhatAnotherProcessWroteIsValidatedAndRead) {
  CapabilityTestPrinter printer;
  std::string output;
  ASSERT_EQ(RunPeer("write", output), 0) << output;

  auto object = printer.MakeBoundObject();
  const DWORD formsCrc = object->RefreshFormsDBCRC();
  EXPECT_NE(output.find(FormsCrcLine(formsCrc)), std::string::npos) << output;
  EXPECT_EQ(object->ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK);
  EXPECT_EQ(object->ValidateCache(6, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK);
  EXPECT_EQ(object->ValidateCache(4, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP), S_OK);
  const auto bins = BinCapsValue::Read(BinCapsLayout(), ValueBytes(*object->GetRecord(MSDeviceCapabilities::SLOT_BINS)));
  ASSERT_TRUE(bins.has_value());
  EXPECT_EQ(ReadName(bins->records.at(0).szName), CQString(u"Automatically select"));
}

TEST(CapabilityStoreProcesses, WhatThisProcessWroteIsValidatedByAnother) {
  CapabilityTestPrinter printer;
  {
    // The object is gone before the peer starts, so the peer can only work from what reached the
    // store.
    auto object = printer.MakeBoundObject();
    object->SetForceCapabilityCacheWrites(true);
    PaperCapsValue paper;
    // The paper record carries both forms CRCs as this process computes them. The peer validates
    // against its own, so the record holds only if both processes see the same forms.
    paper.header.dwFormsCrc = object->RefreshFormsDBCRC();
    paper.header.dwCustomFormsCrc = object->GetCustomFormsCRC();
    paper.records.resize(3);
    BinCapsValue bins;
    bins.records.resize(1);
    WriteName(bins.records[0].szName, u"Tray 1");
    // The object takes ownership of each buffer. The three records are handed over first and then
    // written together by WriteChangedCapabilityCaches.
    object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_PAPER,
                               std::make_unique<ByteBuffer>(paper.Write(PaperCapsLayout(), 0)));
    object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_BINS,
                               std::make_unique<ByteBuffer>(bins.Write(BinCapsLayout(), 0)));
    object->StoreRebuiltRecord(MSDeviceCapabilities::SLOT_DEVCAPS,
                               std::make_unique<ByteBuffer>(WriteDevCaps(DevCapsRecord{}, 0)));
    object->WriteChangedCapabilityCaches();
  }
  std::string output;
  ASSERT_EQ(RunPeer("validate", output), 0) << output;
  // Eight zeros are S_OK in hex, one result for each of the three records.
  EXPECT_NE(output.find("paper=00000000 bins=00000000 devcaps=00000000"), std::string::npos) << output;
  // The tray name shows that the peer read the contents and did not merely accept the record.
  EXPECT_NE(output.find("bin-name=Tray 1"), std::string::npos) << output;
}

}  // namespace
