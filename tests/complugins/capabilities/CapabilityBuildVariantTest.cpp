// The two builds of the capability code: the rendering plug-in's, which
// runs in the spooler, and the job tracker's, an ordinary program of the
// user. Each case runs in both builds: the spooler-context and
// suppress-cache-writes flags, the custom-size checksum (against one
// computed here byte by byte), the forms step of the integration, the
// write-back for users who may or may not write to HKCU.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/MsCachedDeviceCapabilities.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/User.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "platform/Registry.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

using namespace capabilitytest;

namespace {

// Checks how the two builds of the capability code differ, by running capability objects under
// process facts that the test sets. ProcessFacts fixes the spooler and HKCU answers for a scope,
// and the objects are used while it is alive. The checksum test stores custom sizes in the
// registry, computes the expected value with ReferenceCrc over records laid out by hand and
// compares it with GetCustomFormsCRC; kSeed is the result without custom sizes, from which the
// reference continues. The forms test compares the printer's forms before and after an
// integration.
const DWORD kSeed = CapabilityTestPrinter::ExpectedSeed();
constexpr char16_t kCustomSizesKey[] = u"Qelvo Custom Paper Sizes";

const CapabilityBuild kBuilds[] = {CapabilityBuild::Plugin, CapabilityBuild::JobTracker};

const char* NameOf(CapabilityBuild build) { return build == CapabilityBuild::Plugin ? "plug-in" : "job tracker"; }

// Sets what the process says about the spooler and HKCU for a scope.
class ProcessFacts {
 public:
  // m_spooler takes the old value in the initializer list, before the body replaces it.
  ProcessFacts(bool spooler, bool hkcuWritable) : m_spooler(DriverLoadedContext::IsSpoolerContext()) {
    DriverLoadedContext::SetSpoolerContext(spooler);
    OperatingSystem::OverrideOkToWriteToHkcuForTesting(hkcuWritable);
  }
  // The spooler flag returns to its saved value, but the HKCU answer returns to no override at
  // all. Scopes must therefore follow one another rather than nest: the end of an inner one would
  // drop the outer one's HKCU answer.
  ~ProcessFacts() {
    DriverLoadedContext::SetSpoolerContext(m_spooler);
    OperatingSystem::OverrideOkToWriteToHkcuForTesting(std::nullopt);
  }
  // A copy would restore the process state a second time, at the end of its own life.
  ProcessFacts(const ProcessFacts&) = delete;
  ProcessFacts& operator=(const ProcessFacts&) = delete;

 private:
  bool m_spooler;
};

// The reflected CRC-32 (polynomial 0xEDB88320) continued from a previous
// value, bit by bit: a reference that shares nothing with the code tested.
DWORD ReferenceCrc(const std::uint8_t* bytes, std::size_t length, DWORD previous) {
  // This inversion undoes the final one of the previous call, so records checksummed one after
  // another give the same value as their bytes joined. A previous value of 0 gives the usual
  // start, 0xFFFFFFFF.
  DWORD crc = ~previous;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // The subtraction turns the low bit into a mask, 0xFFFFFFFF for 1 and 0 for 0, so the
    // polynomial is applied just when the bit shifted out is set: 1 becomes 0xEDB88320, 2 becomes
    // 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Writes the low bytes first, whatever the byte order of the machine: 25003 (0x61AB) in 4 bytes
// becomes AB 61 00 00. At most 4 bytes may be asked for, as a DWORD cannot be shifted by 32, and
// the caller keeps the offset inside the record.
void PutLittleEndian(std::array<std::uint8_t, 152>& record, std::size_t offset, DWORD value, int bytes) {
  for (int i = 0; i < bytes; ++i) record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Width and length are in thousandths of a millimetre: 101600 is 101.6 mm, or 4 inches.
struct CustomSize {
  std::u16string name;
  LONG width;
  LONG length;
  bool metric;
};

// The 152-byte record of one custom size, laid out by its offsets.
DWORD ReferenceCrcOfSize(const CustomSize& size, DWORD previous) {
  // Zeroed because the gaps enter the checksum too: bytes 2-3, bytes 12-15 and whatever the name
  // leaves unused.
  std::array<std::uint8_t, 152> record{};
  PutLittleEndian(record, 0, static_cast<DWORD>(PageSizeDictionary::GetCustomSizeMsId(CQString(size.name))), 2);
  PutLittleEndian(record, 4, static_cast<DWORD>(size.width), 4);
  PutLittleEndian(record, 8, static_cast<DWORD>(size.length), 4);
  PutLittleEndian(record, 16, size.metric ? 7491 : 7492, 4);
  PutLittleEndian(record, 20, 25003, 4);
  // The name field runs from byte 24 to the end, 128 bytes or 64 units. Copying at most 63 leaves
  // the last unit 0 as a terminator, so the 70-character name loses 7 characters.
  const std::size_t units = std::min<std::size_t>(size.name.size(), 63);
  for (std::size_t i = 0; i < units; ++i) PutLittleEndian(record, 24 + 2 * i, size.name[i], 2);
  return ReferenceCrc(record.data(), record.size(), previous);
}

// A failed ASSERT leaves this helper alone; the calling test goes on and then fails on its
// checksum.
void StoreCustomSize(const CustomSize& size) {
  const User user(u"PrinterDriver");
  const CQString key = CQString(kCustomSizesKey) + u"\\" + CQString(size.name);
  ASSERT_TRUE(user.StoreUserDataLongInRegistry(key, u"WidthInThousandthsOfAMillimeter", false, size.width));
  ASSERT_TRUE(user.StoreUserDataLongInRegistry(key, u"LengthInThousandthsOfAMillimeter", false, size.length));
  ASSERT_TRUE(user.StoreUserDataBooleanInRegistry(key, u"IsMetricUnits", false, size.metric));
}

// The plug-in's two flags are true from construction, whatever the process says. The job tracker
// starts with both false; Initialize then takes the context from the spooler fact and suppresses
// writes when HKCU is not writable.
TEST(CapabilityBuildVariant, FlagsAtConstructionInitializeAndTheDriverLoadedContextStep) {
  const struct {
    CapabilityBuild build;
    bool spooler;
    bool hkcuWritable;
    bool constructedContext, constructedSuppress;
    bool boundContext, boundSuppress;
  } cases[] = {
      {CapabilityBuild::Plugin, false, true, true, true, true, true},
      {CapabilityBuild::Plugin, false, false, true, true, true, true},
      {CapabilityBuild::JobTracker, false, true, false, false, false, false},
      {CapabilityBuild::JobTracker, true, true, false, false, true, false},
      {CapabilityBuild::JobTracker, false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.build)) + (c.spooler ? ", spooler" : ", program") +
                 (c.hkcuWritable ? ", may write" : ", may not write"));
    CapabilityTestPrinter printer;
    ProcessFacts facts(c.spooler, c.hkcuWritable);
    MSDeviceCapabilities object(c.build);
    EXPECT_EQ(object.IsSpoolerContext(), c.constructedContext);
    EXPECT_EQ(object.IsSuppressingCacheWrites(), c.constructedSuppress);
    // Initialize runs FinalizeInitialization, whose driver-loaded-context
    // step decides the job tracker's context once.
    object.Initialize(printer.Handle(), 2);
    EXPECT_NE(object.GetInitializationState() & MSDeviceCapabilities::INIT_DRIVER_LOADED_CONTEXT, 0u);
    EXPECT_EQ(object.IsSpoolerContext(), c.boundContext);
    EXPECT_EQ(object.IsSuppressingCacheWrites(), c.boundSuppress);
    // The spooler answer is reversed before a second Initialize, so an object that asked again
    // would change its context here.
    DriverLoadedContext::SetSpoolerContext(!c.spooler);
    object.Initialize(printer.Handle(), 2);
    EXPECT_EQ(object.IsSpoolerContext(), c.boundContext) << "decided for the object's life";
  }
}

// Unlike the context, the right to write is looked at again by a later Initialize: the third call
// here turns suppression on after two that left it alone. A user who may write does not clear a
// suppression set earlier.
TEST(CapabilityBuildVariant, JobTrackerKeepsAnAllowedSuppressionAndSuppressesForAUserWhoMayNotWrite) {
  CapabilityTestPrinter printer;
  MSDeviceCapabilities object(CapabilityBuild::JobTracker);
  {
    ProcessFacts facts(false, true);
    object.SetSuppressCapabilityCacheWrites(true);
    object.Initialize(printer.Handle(), 2);
    EXPECT_TRUE(object.IsSuppressingCacheWrites()) << "kept as it was";
    object.SetSuppressCapabilityCacheWrites(false);
    object.Initialize(printer.Handle(), 2);
    EXPECT_FALSE(object.IsSuppressingCacheWrites()) << "kept as it was";
  }
  ProcessFacts facts(false, false);
  object.Initialize(printer.Handle(), 2);
  EXPECT_TRUE(object.IsSuppressingCacheWrites());
  EXPECT_FALSE(object.AreCacheWritesAllowed());
  object.SetForceCapabilityCacheWrites(true);
  EXPECT_TRUE(object.AreCacheWritesAllowed()) << "forced writes still go";
}

// Construction leaves suppression off even for a user who may not write; it is the first cached
// read, given the printer handle, that settles it.
TEST(CapabilityBuildVariant, FirstCachedReadOfAUserWhoMayNotWriteSuppressesTheWriteBack) {
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "may write" : "may not write");
    CapabilityTestPrinter printer;
    ProcessFacts facts(false, writable);
    MsCachedDeviceCapabilities cached(nullptr, 2, CapabilityBuild::JobTracker);
    EXPECT_FALSE(cached.GetCapabilities().IsSuppressingCacheWrites());
    cached.GetCachedPaperInfo(printer.Handle());
    EXPECT_EQ(cached.GetCapabilities().IsSuppressingCacheWrites(), !writable);
    EXPECT_EQ(cached.GetCapabilities().AreCacheWritesAllowed(), writable);
  }
}

TEST(CapabilityBuildVariant, CustomSizeChecksumCoversTheUsersSizesOnlyOutsideTheSpooler) {
  // The second name is longer than the record's name field, which covers the cut. The id in the
  // record still comes from the whole name.
  const CustomSize sizes[] = {{u"Label 4x6", 101600, 152400, false}, {std::u16string(70, u'N'), 90000, 200000, true}};
  for (CapabilityBuild build : kBuilds) {
    SCOPED_TRACE(NameOf(build));
    CapabilityTestPrinter printer;
    ProcessFacts facts(false, true);
    auto object = printer.MakeBoundObject(nullptr, build);
    EXPECT_EQ(object->GetCustomFormsCRC(), kSeed) << "no custom sizes";

    for (const CustomSize& size : sizes) StoreCustomSize(size);
    const User user(u"PrinterDriver");
    // Stays at kSeed for the plug-in build, which must ignore the stored sizes although the
    // spooler fact is false.
    DWORD expected = kSeed;
    if (build == CapabilityBuild::JobTracker) {
      // In the order the store lists the sizes.
      for (const CQString& name : user.EnumUserKeyNames(kCustomSizesKey)) {
        for (const CustomSize& size : sizes) {
          if (CQString(size.name) == name) expected = ReferenceCrcOfSize(size, expected);
        }
      }
      // Guards the comparison below: if the store listed nothing, expected would still be kSeed
      // and prove nothing.
      EXPECT_NE(expected, kSeed);
    }
    // The same object was asked before the sizes were stored and is asked again after they are
    // deleted, so a value remembered from the first call would fail here.
    EXPECT_EQ(object->GetCustomFormsCRC(), expected);

    for (const CustomSize& size : sizes) {
      const std::u16string key = std::u16string(u"Software\\Qelvo\\PrinterDriver\\") + kCustomSizesKey + u"\\" + size.name;
      ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()), ERROR_SUCCESS);
    }
    EXPECT_EQ(object->GetCustomFormsCRC(), kSeed) << "both deleted";
  }
}

// A small model with two page sizes and no other features, enough for the forms step to have
// standard sizes to work on.
constexpr std::string_view kPageSizeModel = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option", "values": [ { "id": 6430 }, { "id": 6436 } ],
            "default": 6436 }
        ] }
    ]
  }
})json";

TEST(CapabilityBuildVariant, IntegrationAddsFormsOnlyInTheSpooler) {
  for (CapabilityBuild build : kBuilds) {
    SCOPED_TRACE(NameOf(build));
    CapabilityTestPrinter printer;
    ProcessFacts facts(false, true);
    // Counted before the integration, as the job tracker's case compares against it.
    const DWORD formsBefore = CForms(printer.Handle(), true).GetCount();
    DataModelManager model(DataModelDefinition::LoadFromText(kPageSizeModel, u"page-size-model"), 1);
    auto object = printer.MakeBoundObject(nullptr, build);
    model.PopulateFromSourceData({object.get()}, true);
    // The step is marked done in both builds, although just the plug-in adds forms in it. The bit
    // therefore says that the step ran, not that a form exists.
    EXPECT_NE(object->GetInitializationState() & MSDeviceCapabilities::INIT_NAMED_PAPERS_ADDED, 0u);
    const CForms forms(printer.Handle(), true);
    bool anyAdded = false;
    for (const PageSize& size : model.GetMediaHandler().GetPageSizes(PAGE_SIZE_GROUP_STANDARD)) {
      anyAdded = anyAdded || forms.GetFormW(size.GetDisplayString()) != nullptr;
    }
    // The plug-in's case asks for at least one standard size with a form under its display text,
    // not for a form for every size.
    if (build == CapabilityBuild::Plugin) {
      EXPECT_TRUE(anyAdded);
    } else {
      EXPECT_EQ(forms.GetCount(), formsBefore);
    }
  }
}

}  // namespace
