// The tray, resolution, margin and DeviceCapabilities operations of the
// services: the mapping before the built trays, automatic selection without
// building, the defaults without a tray handler, resolutions from the caches
// or the data model, margins, and DeviceCapabilities through the services.
#include <gtest/gtest.h>

#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/featureservices/TrayHandler.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/ReportRecorder.h"

using namespace featureservicestest;

namespace {

// These are the Windows indices for a printer's bin numbers and bin names; a bin name takes 24
// characters.
constexpr WORD DC_BINS = 6;
constexpr WORD DC_BINNAMES = 12;

class TrayResolutionServices : public ::testing::Test, public FeatureServicesFixture {
 protected:
  // The services are made before a test stores its bins or resolutions, so what they answer has to
  // be read on demand. They start detached; a test that needs the data model calls Attach.
  void SetUp() override {
    loader = MakeLoader();
    services = MakeServices(loader.get());
  }
  // Declared before the services, which receive the bare pointer, so that it is destroyed after
  // them.
  std::unique_ptr<ProductStringLoader> loader;
  std::unique_ptr<ApplicationFeatureServices> services;
};

TEST_F(TrayResolutionServices, TheMappingAnswersBeforeTheBuiltTrays) {
  // Bin 2 is stored here and mapped below with another tray, so its answer shows which layer wins.
  // Bins 1 and 3 are only here, bin 15 only in the mapping, and bin 77 in neither.
  StoreBins({Bin(1, VAL_TRAY_1, u"Cached 1"), Bin(2, VAL_TRAY_2, u"Cached 2"), Bin(3, VAL_BYPASS_TRAY, u"Bypass")});
  ASSERT_TRUE(services->PersistMappedTrayInformation(
      CQString(u"Mapped emulation"),
      {MappingEntry(15, VAL_TRAY_2, u"Mapped auto"), MappingEntry(2, VAL_TRAY_1, u"Mapped two"),
       MappingEntry(9, VAL_TRAY_1, u"Later")}));

  // The value and the enum have separate columns because they can differ: bin 15 is 7165 by value
  // but VAL_TRAY_2 by enum, and the unknown bin 77 gives 7165 and 5001.
  struct Row {
    DWORD bin;
    int value;     // GetTrayValueId
    int trayEnum;  // GetTrayEnum
    const char16_t* name;
    bool fSupported;
  };
  const Row rows[] = {
      {15, 7165, VAL_TRAY_2, u"Mapped auto", true},  // automatic selection stays so by value
      {2, VAL_TRAY_1, VAL_TRAY_1, u"Mapped two", true}, {3, VAL_BYPASS_TRAY, VAL_BYPASS_TRAY, u"bypass-tray", true},
      {1, VAL_TRAY_1, VAL_TRAY_1, u"Upper tray", true}, {77, 7165, 5001, nullptr, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(services->GetTrayValueId(row.bin).GetValueEnum(), row.value) << row.bin;
    EXPECT_EQ(services->GetTrayEnum(row.bin), row.trayEnum) << row.bin;
    // A null name leaves the check out; bin 77 is named in the loop below.
    if (row.name != nullptr) {
      EXPECT_EQ(services->GetTrayName(row.bin), CQString(row.name)) << row.bin;
    }
    EXPECT_EQ(services->IsTraySupported(row.bin), row.fSupported) << row.bin;
  }
  // The tray of an unknown bin, and bin 0, named without looking at either layer.
  for (DWORD bin : {DWORD{0}, DWORD{77}}) {
    EXPECT_EQ(services->GetTrayName(bin), CQString(u"Unknown tray")) << "no data model: string 2218";
  }

  // VAL_TRAY_1 is mapped to bins 2 and 9 and built as bin 1. The first mapped bin is the answer,
  // and passing true gives the built one instead.
  EXPECT_EQ(services->GetMsTrayId(ValueId(VAL_TRAY_1), false), 2u);
  EXPECT_EQ(services->GetMsTrayId(ValueId(VAL_TRAY_1), true), 1u);
  // The mapping has no entry for this tray, so the search goes on to the built trays and finds bin
  // 3.
  EXPECT_EQ(services->GetMsTrayId(ValueId(VAL_BYPASS_TRAY), false), 3u);
  EXPECT_EQ(services->GetMsTrayId(ValueId(7999), false), 0u);
  EXPECT_TRUE(services->IsTraySupported(ValueId(VAL_BYPASS_TRAY)));
  EXPECT_FALSE(services->IsTraySupported(ValueId(7999)));
  // Two mapped entries share this value, and the name comes from the last of them, whereas the bin
  // number above came from the first.
  EXPECT_EQ(services->GetTrayName(ValueId(VAL_TRAY_1), false), CQString(u"Later"));

  EXPECT_EQ(services->GetMappingEntriesDebug(2), CQString(u"\"Mapped two\" (2) is mapped to \"tray-1\""));
  EXPECT_EQ(services->GetMappingEntriesDebug(260), CQString(u"Unmapped (260)"));
  EXPECT_EQ(services->GetMappingDriverEmulation(), CQString(u"Mapped emulation"));
  // The list starts with an entry of its own, so a size of 3 rather than 4 shows that it is
  // replaced and not extended.
  std::vector<_tag_InputBinRec> mapped{MappingEntry(1, 1, u"x")};
  services->GetMappedTrays(mapped);
  ASSERT_EQ(mapped.size(), 3u);
  EXPECT_EQ(mapped[0].wMsBinId, 15);
}

TEST_F(TrayResolutionServices, BinZeroIsNamedForARequiredTrayFeature) {
  Attach(*services);
  EXPECT_EQ(services->GetTrayName(0), CQString(u"Automatic"));
}

TEST_F(TrayResolutionServices, AutomaticSelectionIsAnsweredWithoutBuilding) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Cached 1")});
  EXPECT_TRUE(services->IsTraySupported(DWORD{15}));
  EXPECT_TRUE(services->IsTraySupported(ValueId(7165)));
  TrayHandler* handler = services->GetTrayHandler(false);
  // Both counters are still 0, so neither the built trays nor the stored mapping was needed for
  // bin 15 or value 7165.
  EXPECT_EQ(handler->GetTrayBuilds(), 0u);
  EXPECT_EQ(handler->GetMappingBlobReads(), 0u);
  // An ordinary bin does need the trays, which also shows that the counter moves when they are
  // built.
  EXPECT_TRUE(services->IsTraySupported(DWORD{1}));
  EXPECT_EQ(handler->GetTrayBuilds(), 1u);
}

TEST_F(TrayResolutionServices, StoringAgainKeepsTheEntriesUnderTheNewName) {
  ASSERT_TRUE(services->PersistMappedTrayInformation(CQString(u"other"), {MappingEntry(2, VAL_TRAY_1, u"Two")}));
  // This call passes a name without entries, so the entry stored by the call before has to be
  // carried over.
  ASSERT_TRUE(services->PersistMappedTrayInformation(CQString(u"emulation")));
  // New services have nothing in memory, so their answers come from what the printer has stored.
  auto reader = MakeServices();
  EXPECT_TRUE(reader->IsTrayMappingEnabled());
  EXPECT_EQ(reader->GetMappingDriverEmulation(), CQString(u"emulation"));
  EXPECT_EQ(reader->GetTrayEnum(2), VAL_TRAY_1);
}

// Services whose tray handler is missing.
class NoTrayHandlerServices : public ApplicationFeatureServices {
 public:
  using ApplicationFeatureServices::ApplicationFeatureServices;
  // The argument is ignored, so operations that ask for the handler through this method get null.
  TrayHandler* GetTrayHandler(bool) override { return nullptr; }
};

TEST_F(TrayResolutionServices, WithoutATrayHandlerEachOperationAnswersItsDefault) {
  // The loader, devmode and printer handle are all given, so the handler is the one thing missing.
  NoTrayHandlerServices bare(nullptr, loader.get(), Devmode(), Handle());
  testsupport::ReportRecorder reports;
  std::vector<_tag_InputBinRec> mapped{MappingEntry(1, 1, u"kept")};
  EXPECT_EQ(bare.GetMsTrayId(ValueId(VAL_TRAY_1), false), 0u);
  EXPECT_EQ(bare.GetTrayValueId(1).GetValueEnum(), 5001);
  EXPECT_EQ(bare.GetTrayMediaType(ValueId(VAL_TRAY_1)), 5001);
  EXPECT_EQ(bare.GetTrayEnum(1), 5001);
  EXPECT_TRUE(bare.GetTrayName(1).IsEmpty());
  EXPECT_TRUE(bare.GetTrayName(ValueId(VAL_TRAY_1), false).IsEmpty());
  EXPECT_TRUE(bare.GetMappingDriverEmulation().IsEmpty());
  EXPECT_EQ(bare.GetMappingEntriesDebug(1), CQString(u"No mapping debug entries"));
  EXPECT_FALSE(bare.IsTraySupported(DWORD{1}));
  EXPECT_FALSE(bare.IsTraySupported(ValueId(VAL_TRAY_1)));
  EXPECT_FALSE(bare.IsTrayMediaType(ValueId(VAL_LABELS_TRAY)));
  EXPECT_FALSE(bare.IsTrayMappingEnabled());
  EXPECT_FALSE(bare.PersistMappedTrayInformation(CQString(u"x"), mapped));
  EXPECT_FALSE(bare.PersistMappedTrayInformation(CQString(u"x")));
  bare.GetMappedTrays(mapped);
  // The list keeps its entry here, although GetMappedTrays replaces the contents when there is a
  // handler.
  EXPECT_EQ(mapped.size(), 1u);
  bare.SetMsTrayId(ValueId(VAL_TRAY_1), 1);
  bare.SetMsTrayId(ValueId(VAL_TRAY_1), 1, CQString(u"x"));
  bare.SetMsTrayId(VAL_TRAY_1, 1, CQString(u"x"));
  bare.UpdateTraysWithMediaTypes();
  // One report for each of the 19 calls above. The check for bin 15 comes after the count because
  // it needs no handler.
  EXPECT_EQ(reports.Assertions().size(), 19u);
  // Automatic selection needs no handler.
  EXPECT_TRUE(bare.IsTraySupported(DWORD{15}));
}

TEST_F(TrayResolutionServices, ResolutionsFromTheCachesOrTheDataModel) {
  {
    // Separate services are asked before anything is stored, because the ones under test read the
    // caches once and would keep the empty result.
    auto fresh = MakeServices();
    EXPECT_EQ(fresh->GetDefaultResolution(), Resolution(600, 600, 3)) << "nothing cached";
  }
  StoreResolutions(
      {ResolutionRow(1, 300, 300, false), ResolutionRow(0, 600, 1200, true), ResolutionRow(1, 1200, 1200, true)});
  // The default is the middle row, the one made with 0 as its first argument; it is neither the
  // first stored nor the largest.
  EXPECT_EQ(services->GetDefaultResolution(), Resolution(600, 1200, 3));
  EXPECT_TRUE(services->IsResolutionSupported(Resolution(300, 300, 4))) << "dots alone while detached";
  // Only 600 by 1200 is stored, so the two directions are not interchangeable.
  EXPECT_FALSE(services->IsResolutionSupported(Resolution(1200, 600)));
  EXPECT_TRUE(services->GetResolutionRecordFlag(Resolution(1200, 1200)));
  EXPECT_FALSE(services->GetResolutionRecordFlag(Resolution(300, 300)));
  // An unknown resolution answers false, the same as a known one whose flag is off.
  EXPECT_FALSE(services->GetResolutionRecordFlag(Resolution(1, 1)));
  // The six questions above were answered from a single read.
  EXPECT_EQ(services->GetResolutionCacheReads(), 1u);

  // Attached: the data model's default and whole resolutions; the caches
  // are not read again.
  Attach(*services);
  EXPECT_EQ(services->GetDefaultResolution(), Resolution(1200, 600, 3));
  EXPECT_TRUE(services->IsResolutionSupported(Resolution(1200, 600, 3)));
  // Once attached the third value counts too, so 4 no longer matches where the detached check had
  // ignored it.
  EXPECT_FALSE(services->IsResolutionSupported(Resolution(1200, 600, 4)));
  EXPECT_FALSE(services->IsResolutionSupported(Resolution(300, 300, 3)));
  services->ClearResolutionData();
  // Clearing does not bring the caches back into use: while attached, populating leaves the read
  // counter at 1.
  services->PopulateResolutionsFromCache();
  EXPECT_EQ(services->GetResolutionCacheReads(), 1u);
}

TEST_F(TrayResolutionServices, MarginsOfTheMainDictionary) {
  // The bottom margin starts at 7 mm so that the refused call can be seen to leave its outputs
  // alone.
  Dimension left, top, right, bottom(7, Dimension::UNITS_MILLIMETERS);
  {
    testsupport::ReportRecorder reports;
    services->GetDefaultMargins(left, top, right, bottom);
    EXPECT_EQ(reports.Assertions().size(), 1u) << "the dictionary is not built for it";
    EXPECT_EQ(bottom.GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue(), 7);
  }
  const Dimension five(5, Dimension::UNITS_MILLIMETERS), six(6, Dimension::UNITS_MILLIMETERS);
  // Setting the margins is what makes the next query succeed. Horizontal and vertical values
  // differ, so a mix-up between the two would show.
  services->SetDefaultMargins(five, six, five, six);
  services->GetDefaultMargins(left, top, right, bottom);
  EXPECT_EQ(top.GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue(), 6);
  EXPECT_EQ(right.GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue(), 5);
}

TEST_F(TrayResolutionServices, DeviceCapabilitiesThroughTheServicesMatchTheDirectAnswer) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Tray 1"), Bin(15, 7165, u"Automatically select")});
  for (WORD index : {DC_BINS, DC_BINNAMES}) {
    // Room for 64 names of 24 two-byte characters. The same filler in both buffers lets them be
    // compared whole, so bytes written past the answer by one side alone would show.
    std::vector<BYTE> viaServices(64 * 24 * 2, 0xEE), direct(64 * 24 * 2, 0xEE);
    DWORD servicesAnswer = 0, directAnswer = 0;
    const HRESULT servicesResult = services->DeviceCapabilities(index, viaServices.data(), &servicesAnswer);
    // A new object for each index gives the direct answer independently of the one inside the
    // services.
    auto object = printer.MakeBoundObject();
    const HRESULT directResult = object->GetCachedDeviceCapabilities(nullptr, Handle(), nullptr, index, direct.data(),
                                                                     nullptr, nullptr, 0, &directAnswer);
    EXPECT_EQ(servicesResult, directResult) << index;
    EXPECT_EQ(servicesAnswer, directAnswer) << index;
    EXPECT_EQ(viaServices, direct) << index;
  }
}

TEST_F(TrayResolutionServices, DeviceCapabilitiesRefusesWhatItCannotAnswer) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Tray 1")});
  EXPECT_EQ(services->DeviceCapabilities(DC_BINS, nullptr, nullptr), E_FAIL);
  // The handle is still invalid, so the missing answer pointer was refused before the capabilities
  // object was given the printer.
  EXPECT_EQ(services->GetDeviceCapabilities().GetPrinterHandle(), INVALID_HANDLE_VALUE) << "not asked";

  // The 7 must survive both refusals below, one for want of a devmode and one for want of a
  // printer.
  DWORD answer = 7;
  ApplicationFeatureServices noDevmode(nullptr, nullptr, nullptr, Handle());
  EXPECT_EQ(noDevmode.DeviceCapabilities(DC_BINS, nullptr, &answer), E_FAIL);
  ApplicationFeatureServices noPrinter(nullptr, nullptr, Devmode(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(noPrinter.DeviceCapabilities(DC_BINS, nullptr, &answer), E_FAIL);
  EXPECT_EQ(answer, 7u);
}

TEST_F(TrayResolutionServices, FinalizeDeletesTheCachesOnlyWhenWritesAreAllowed) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Tray 1")});
  DWORD answer = 0;
  services->DeviceCapabilities(DC_BINS, nullptr, &answer);
  services->FinalizeDeviceCapabilities();
  // Cache writes are not allowed by default, so finalizing leaves the stored bins in place; the
  // same call deletes them once writes are forced.
  EXPECT_TRUE(printer.IsStored(u"QBinCaps"));
  services->SetForceCapabilityCacheWrites(true);
  services->FinalizeDeviceCapabilities();
  EXPECT_FALSE(printer.IsStored(u"QBinCaps"));
}

}  // namespace
