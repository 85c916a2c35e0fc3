// The cached records for other components: missing values trace and give
// nothing, empty ones assert, bins come only from the call itself, and a
// null printer handle ends as "not available".
#include <gtest/gtest.h>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MsCachedDeviceCapabilities.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/ReportRecorder.h"

using namespace capabilities;
using namespace capabilitytest;

namespace {

// Both hand-written records below are written with this seed.
const DWORD kSeed = CapabilityTestPrinter::ExpectedSeed();

// One store goes through three states: no value, a paper record without entries, and a bin record
// with two. The first two both answer an empty list, so only the reports tell them apart: a trace
// for the missing value, one assertion for the empty one.
TEST(MsCachedDeviceCapabilities, MissingEmptyAndPresentRecords) {
  CapabilityTestPrinter printer;
  {
    // Each recorder lives in its own block, so the assertion of one state is not counted in the
    // other.
    testsupport::ReportRecorder reports;
    MsCachedDeviceCapabilities cached(nullptr, 0xFFFFFFFF);
    EXPECT_TRUE(cached.GetCachedPaperInfo(printer.Handle()).empty());
    EXPECT_TRUE(reports.HasTraceContaining(u"caches are not available yet"));
    EXPECT_TRUE(reports.Assertions().empty());
  }
  printer.Store(u"QPaperCaps", PaperCapsValue{}.Write(PaperCapsLayout(), kSeed).bytes());
  {
    testsupport::ReportRecorder reports;
    MsCachedDeviceCapabilities cached(nullptr, 0xFFFFFFFF);
    EXPECT_TRUE(cached.GetCachedPaperInfo(printer.Handle()).empty());
    EXPECT_EQ(reports.Assertions().size(), 1u);
  }
  BinCapsValue bins;
  bins.records.resize(2);
  bins.records[1].wBinId = 7;
  printer.Store(u"QBinCaps", bins.Write(BinCapsLayout(), kSeed).bytes());
  MsCachedDeviceCapabilities cached(nullptr, 5);
  EXPECT_EQ(cached.GetCachedBinData(printer.Handle()).size(), 2u);
  // The second call on the same object has to give the full list again; id 7 in the second record
  // shows that contents and order survive.
  const std::vector<BinCapsRecord> again = cached.GetCachedBinData(printer.Handle());
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].wBinId, 7);
}

// The null handle raises one recorded exception, yet the caller gets only an empty list and the
// same trace as for a missing value.
TEST(MsCachedDeviceCapabilities, NullHandleIsNotAvailable) {
  CapabilityTestPrinter printer;
  testsupport::ReportRecorder reports;
  MsCachedDeviceCapabilities cached(nullptr, 0xFFFFFFFF);
  EXPECT_TRUE(cached.GetCachedResolutionInfo(nullptr).empty());
  EXPECT_EQ(reports.Exceptions().size(), 1u);
  EXPECT_TRUE(reports.HasTraceContaining(u"caches are not available yet"));
}

}  // namespace
