// The builders of the print-quality and finishing option records, the
// dependent files, the scalar device capabilities, the stapling flag and the
// resolutions. Without feature services (before the data model handed them
// over) what would be read from them counts as absent: empty lists, and the
// words and valid bits that need them unset.
#include <algorithm>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/ResolutionNames.h"
#include "complugins/capabilities/ValueNames.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/FinisherDatabase.h"
#include "outside/Coldra/ListOfFeaturesRef.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/OptionCapability.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "outside/Coldra/ValueFeatureRefs.h"

using namespace capabilities;

namespace {

// Rebuilds capability records from the current settings, the product data and the driver. Each
// Update method gathers its values, puts them into a record or list, writes that out with the
// shared CRC seed and hands the bytes to StoreRebuiltRecord for its slot. The three finishing
// methods differ only in how they collect candidate values; BuildFinishingOptions filters and
// writes them. The settings services are used without a null check and must exist before the
// methods that call them run, whereas the feature services may still be missing.
constexpr int FEAT_JOB_TYPE = 36;
constexpr int FEAT_COPIES = 43;
constexpr int FEAT_COLLATE = 45;
constexpr int FEAT_DUPLEX = 46;
constexpr int FEAT_PRINT_QUALITY = 52;
constexpr int FEAT_RESOLUTION = 94;
constexpr int FEAT_RESOLUTION_VALUES = 8;
constexpr int FEAT_FINISHINGS = 144;
constexpr int FEAT_OUTPUT_MODE = 231;
constexpr int FEAT_COLOR = 247;
constexpr int FEAT_PRINTER_MEMORY = 248;
constexpr int FEAT_PRINT_RATE = 249;
constexpr int FEAT_PRINT_RATE_PPM = 250;
constexpr int FEAT_PRINT_RATE_UNIT = 251;
constexpr int FEAT_STAPLE = 252;
constexpr int FEAT_MEDIA = 477;
constexpr int FEAT_DEVICE_CONFIGURATION = 926;
constexpr int FEAT_INSTALLED_FINISHER = 263;
constexpr int FEAT_INSTALLED_PUNCHER = 264;
constexpr int FEAT_SADDLE_STITCH = 265;
constexpr int FEAT_COLLATION_UNIT = 267;
constexpr int FEAT_DUPLEX_UNIT = 271;
constexpr int FEAT_FOLD_UNIT = 651;

constexpr int VAL_NO_FINISHING = 6250;
constexpr int VAL_SADDLE_STITCH = 6277;
constexpr int VAL_SADDLE_STITCH_INSTALLED = 7835;
constexpr int VAL_FOLD_UNIT_INSTALLED = 9415;
constexpr int FAMILY_WITH_FOLD_OPTIONS = 8434;
constexpr int FAMILY_WITH_SMALL_EXTENT = 8432;
constexpr int VAL_STAPLING = 7720;
constexpr int VAL_DUPLEX_UNIT_NONE = 7860;
constexpr int VAL_DUPLEX_UNIT_INSTALLED = 7861;
constexpr int VAL_COLLATED = 5410;
// Upper limit for the copy count put into the device capabilities record.
constexpr DWORD MAX_COPIES = 9999;

constexpr UINT IDS_RESOLUTION_DPI = 3715;
constexpr UINT IDS_RESOLUTION_DOTS_PER_CM = 1027;

std::unique_ptr<ByteBuffer> ToBuffer(ByteBuffer bytes) { return std::make_unique<ByteBuffer>(std::move(bytes)); }

// The current value of an option setting; 5001 without feature services.
int CurrentOption(const FeatureServices* pFeatureServices, const SettingIdentifier& setting) {
  if (pFeatureServices == nullptr) return VAL_UNSPECIFIED;
  return pFeatureServices->GetOptionFeatureRef(setting).GetValue().GetValueEnum();
}

// Both id fields receive the same number. The empty braces clear the record first, so no stray
// memory ends up in the written bytes.
OptionValueRecord OptionRecord(const ProductStringLoader& names, int value) {
  OptionValueRecord record{};
  record.dwValueId = static_cast<DWORD>(value);
  record.dwValueIdAgain = static_cast<DWORD>(value);
  WriteName(record.szName, NameOfValue(names, value).View());
  return record;
}

// The 16-bit extent fields hold at most 3.2767 m; a longer range is stored
// as that (a plain conversion of a larger double is undefined).
SHORT TenthsOfMillimetre(const Dimension& length, double rounding) {
  // Negative lengths become 0 and the cast drops any remaining fraction. A length of 215.9 mm
  // gives 2159, while 5 m would be 50000 and is stored as 32767.
  const double tenths = length.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, rounding);
  return static_cast<SHORT>(std::clamp(tenths, 0.0, 32767.0));
}

}  // namespace

// Asks the settings services for the full list on each call, so it also works while there are no
// feature services.
bool MSDeviceCapabilities::IsValueSupported(int feature, int value) {
  std::vector<ValueId> values;
  GetSettingsServices()->GetSupportedValues(SettingIdentifier(feature), values);
  return std::find(values.begin(), values.end(), ValueId(value)) != values.end();
}

// Returns 0 both for a real zero and for a value that can't be read. Callers that need to tell
// them apart must check support separately, as UpdateDeviceCaps does with its valid bits.
int MSDeviceCapabilities::GetIntegerFeatureValue(int feature) {
  if (m_pFeatureServices == nullptr) return 0;
  int value = 0;
  if (!m_pFeatureServices->GetFeatureList().GetIntegerFeature(FeatureId(feature)).GetValue(value, QUIET_IF_UNSUPPORTED)) {
    return 0;
  }
  return value;
}

// --- Print quality and finishing options

void MSDeviceCapabilities::UpdatePrintQualityLevels() {
  SettingsServices& settings = *GetSettingsServices();
  std::vector<ValueId> values;
  values.reserve(64);
  settings.GetSupportedValues(SettingIdentifier(FEAT_PRINT_QUALITY), values);
  // The default comes from the integrator's current features rather than from m_pFeatureServices,
  // so it is available even when the latter is null.
  const ValueId defaultValue =
      m_poSourceDataIntegratorInterfaces->GetCurrentFeatures().GetOptionFeature(FeatureId(FEAT_PRINT_QUALITY)).GetDefaultValue();
  // Moves the default to the front and keeps the others in their order: values A, B, C with
  // default C become C, A, B. A default that isn't among the supported values is not added, and
  // the list then keeps its order.
  if (settings.IsSettingSupported(SettingIdentifier(FEAT_PRINT_QUALITY)) && !values.empty() &&
      std::find(values.begin(), values.end(), defaultValue) != values.end()) {
    std::vector<ValueId> ordered{defaultValue};
    for (const ValueId& value : values)
      if (!(value == defaultValue)) ordered.push_back(value);
    values = std::move(ordered);
  }
  const ProductStringLoader names(m_ProductData);
  OptionValueListValue list;
  for (const ValueId& value : values) list.records.push_back(OptionRecord(names, value.GetValueEnum()));
  StoreRebuiltRecord(SLOT_PRINT_QUALITY, ToBuffer(list.Write(PrintQualityLevelLayout(), m_uiCrcSeed)));
}

// Turns candidate values into a record, keeping their order and dropping those the finishing
// feature does not allow. Without feature services the allowed list is empty, so every candidate
// is dropped.
std::unique_ptr<ByteBuffer> MSDeviceCapabilities::BuildFinishingOptions(RecordSlot slot, std::vector<int> values) {
  // The no-finishing choice is offered only beside a real one: 6277 alone becomes 6277, 6250,
  // while an empty list stays empty. It passes through the same filter, so it can be dropped, or
  // be the only value left.
  if (!values.empty()) values.push_back(VAL_NO_FINISHING);
  std::vector<ValueId> allowed;
  if (m_pFeatureServices != nullptr) {
    allowed = m_pFeatureServices->GetOptionFeatureRef(SettingIdentifier(FEAT_FINISHINGS)).GetCapabilities().GetValues();
  }
  const ProductStringLoader names(m_ProductData);
  OptionValueListValue list;
  for (int value : values) {
    if (std::find(allowed.begin(), allowed.end(), ValueId(value)) != allowed.end()) {
      list.records.push_back(OptionRecord(names, value));
    }
  }
  // An empty list is still written as a record, not reported as absent.
  return ToBuffer(list.Write(LayoutOf(slot), m_uiCrcSeed));
}

// Combines the installed finisher's stapling values with saddle stitching, which is a separate
// device setting.
void MSDeviceCapabilities::UpdateStaplingOptions() {
  std::vector<int> values;
  FinisherDatabase finishers;
  finishers.initialize(m_ProductData);
  const int finisher = CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_DEVICE_CONFIGURATION, FEAT_INSTALLED_FINISHER));
  // An unknown finisher yields no entry and leaves the list empty. The values are copied out
  // because the entry comes from the local database.
  if (const FinisherDBEntry* pEntry = finishers.getFinisher(finisher)) values = pEntry->getSupportedStaplingValues();
  const SettingIdentifier saddleStitch(FEAT_DEVICE_CONFIGURATION, FEAT_SADDLE_STITCH);
  // The null test must come first, since the next call goes through the pointer. The final search
  // keeps saddle stitch from being listed twice when the finisher already offers it.
  if (m_pFeatureServices != nullptr && m_pFeatureServices->IsSettingAvailable(saddleStitch, true) &&
      CurrentOption(m_pFeatureServices, saddleStitch) == VAL_SADDLE_STITCH_INSTALLED &&
      std::find(values.begin(), values.end(), VAL_SADDLE_STITCH) == values.end()) {
    values.push_back(VAL_SADDLE_STITCH);
  }
  StoreRebuiltRecord(SLOT_STAPLING_OPTIONS, BuildFinishingOptions(SLOT_STAPLING_OPTIONS, std::move(values)));
}

// Takes its candidates from the puncher entry alone; with no matching entry an empty list is
// stored.
void MSDeviceCapabilities::UpdateHolePunchOptions() {
  std::vector<int> values;
  FinisherDatabase finishers;
  finishers.initialize(m_ProductData);
  const int puncher = CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_DEVICE_CONFIGURATION, FEAT_INSTALLED_PUNCHER));
  if (const FinisherDBPunchEntry* pEntry = finishers.getPuncher(puncher)) values = pEntry->getSupportedHolePunchValues();
  StoreRebuiltRecord(SLOT_HOLE_PUNCH_OPTIONS, BuildFinishingOptions(SLOT_HOLE_PUNCH_OPTIONS, std::move(values)));
}

void MSDeviceCapabilities::UpdateBindFoldOptions() {
  std::vector<int> values;
  FinisherDatabase finishers;
  finishers.initialize(m_ProductData);
  const int finisher = CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_DEVICE_CONFIGURATION, FEAT_INSTALLED_FINISHER));
  if (const FinisherDBEntry* pEntry = finishers.getFinisher(finisher)) values = pEntry->getSupportedBindFoldValues();
  // The extra fold values need both the installed unit and the matching controller family. They
  // are only candidates: BuildFinishingOptions still removes those the finishing feature does not
  // allow.
  if (CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_DEVICE_CONFIGURATION, FEAT_FOLD_UNIT)) ==
          VAL_FOLD_UNIT_INSTALLED &&
      m_ProductData.GetControllerFamily(true) == FAMILY_WITH_FOLD_OPTIONS) {
    values.insert(values.end(), {6279, 6280, 6273});
  }
  StoreRebuiltRecord(SLOT_BIND_FOLD_OPTIONS, BuildFinishingOptions(SLOT_BIND_FOLD_OPTIONS, std::move(values)));
}

// --- Dependent files

void MSDeviceCapabilities::UpdateDependentFiles() {
  std::vector<CQString> files;
  // A failed query is traced and then treated like a driver without dependent files, so the
  // exception does not leave this method.
  try {
    files = PrintDriver::GetDriverDependentFiles(m_hPrinter);
  } catch (const QelvoException& exception) {
    Q_TRACE_IN("MSDeviceCapabilities::UpdateDependentFiles", DebugMessageCategory::DETAIL, u"%s",
               exception.GetExceptionMesage());
    files.clear();
  }
  // No files means no record at all, unlike the finishing options, where an empty list is stored.
  if (files.empty()) {
    MakeRecordAbsent(SLOT_DEPENDENT_FILES);
    return;
  }
  DependentFilesValue value;
  value.records.reserve(files.size());
  for (const CQString& file : files) {
    DependentFileRecord record{};
    WriteName(record.szFileName, file.View());
    value.records.push_back(record);
  }
  StoreRebuiltRecord(SLOT_DEPENDENT_FILES, ToBuffer(value.Write(DependentFilesLayout(), m_uiCrcSeed)));
}

// --- Scalar capabilities and stapling

void MSDeviceCapabilities::UpdateDeviceCaps() {
  SettingsServices& settings = *GetSettingsServices();
  DevCapsRecord caps{};
  if (settings.GetMediaHandler().IsTrayMappingEnabled()) caps.dwValidBits |= DEVCAPS_TRAY_MAPPING_ENABLED;

  if (IsFeatureSupported(FEAT_COLLATE)) {
    caps.dwValidBits |= DEVCAPS_COLLATE;
    // Starts from 1 when the collated value is supported; the two product checks below can only
    // take it back to 0. Without feature services neither check runs and the 1 stands.
    if (IsValueSupported(FEAT_COLLATE, VAL_COLLATED)) {
      caps.dwCollate = 1;
      if (m_pFeatureServices != nullptr) {
        if (m_ProductData.IsModelRequireDriverCollation()) {
          const int outputMode = CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_OUTPUT_MODE));
          // All three conditions must hold to clear the word. If the collation unit setting is
          // 8313, for example, this test leaves it at 1 whatever the job type and output mode are.
          if (CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_DEVICE_CONFIGURATION, FEAT_COLLATION_UNIT)) != 8313 &&
              CurrentOption(m_pFeatureServices, SettingIdentifier(FEAT_JOB_TYPE)) == 7890 &&
              (outputMode == 7360 || outputMode == 7361 || outputMode == 7363)) {
            caps.dwCollate = 0;
          }
        }
        // Applies regardless of the test above, so a model that supports driver collation ends
        // with 0 even if that test left 1.
        if (m_ProductData.IsDriverCollationSupported()) caps.dwCollate = 0;
      }
    }
  }
  if (m_pFeatureServices != nullptr && IsFeatureSupported(FEAT_COLOR)) {
    caps.dwValidBits |= DEVCAPS_COLOR;
    bool fColor = false;
    // The bit is already set at this point, so a value that can't be read is reported as not
    // colour rather than as unknown.
    if (m_pFeatureServices->GetBooleanFeatureRef(SettingIdentifier(FEAT_COLOR)).GetValue(fColor, QUIET_IF_UNSUPPORTED) &&
        fColor) {
      caps.dwColorDevice = 1;
    }
  }
  if (IsFeatureSupported(FEAT_COPIES)) {
    int lower = 0;
    int upper = 0;
    settings.GetIntegerRange(SettingIdentifier(FEAT_COPIES), lower, upper);
    // Negative limits are raised to 0 before the unsigned cast; otherwise -1 would turn into
    // 4294967295 and be reported as 9999. An upper limit of 12000 gives 9999, and 99 stays 99.
    caps.dwCopies = std::min<DWORD>(static_cast<DWORD>(std::max(upper, 0)), MAX_COPIES);
    caps.dwValidBits |= DEVCAPS_COPIES;
  }
  if (IsFeatureSupported(FEAT_DUPLEX)) {
    const SettingIdentifier duplexUnit(FEAT_DEVICE_CONFIGURATION, FEAT_DUPLEX_UNIT);
    // When the duplex unit is a supported setting, its state alone decides, and a state that is
    // neither of the two values leaves 0. The supported duplex values are consulted only if that
    // setting is unsupported or there are no feature services to read it from.
    if (m_pFeatureServices != nullptr && settings.IsSettingSupported(duplexUnit)) {
      const int unit = CurrentOption(m_pFeatureServices, duplexUnit);
      if (unit == VAL_DUPLEX_UNIT_NONE) caps.dwDuplex = 0;
      if (unit == VAL_DUPLEX_UNIT_INSTALLED) caps.dwDuplex = 1;
    } else if (IsValueSupported(FEAT_DUPLEX, 5421) || IsValueSupported(FEAT_DUPLEX, 5422)) {
      caps.dwDuplex = 1;
    }
    caps.dwValidBits |= DEVCAPS_DUPLEX;
  }
  // These words are read through the feature services, so without them both the words and their
  // bits stay unset. If a supported integer feature can't be read, its word is 0 with the bit set.
  if (m_pFeatureServices != nullptr) {
    if (IsFeatureSupported(FEAT_PRINTER_MEMORY)) {
      caps.dwPrinterMemory = static_cast<DWORD>(GetIntegerFeatureValue(FEAT_PRINTER_MEMORY));
      caps.dwValidBits |= DEVCAPS_PRINTER_MEMORY;
    }
    if (IsFeatureSupported(FEAT_PRINT_RATE)) {
      caps.dwPrintRate = static_cast<DWORD>(GetIntegerFeatureValue(FEAT_PRINT_RATE));
      caps.dwValidBits |= DEVCAPS_PRINT_RATE;
    }
    if (IsFeatureSupported(FEAT_PRINT_RATE_PPM)) {
      caps.dwPrintRatePpm = static_cast<DWORD>(GetIntegerFeatureValue(FEAT_PRINT_RATE_PPM));
      caps.dwValidBits |= DEVCAPS_PRINT_RATE_PPM;
    }
    if (IsFeatureSupported(FEAT_PRINT_RATE_UNIT)) {
      caps.dwValidBits |= DEVCAPS_PRINT_RATE_UNIT;
      // Stores the option's value number itself, not a count or a flag.
      caps.dwPrintRateUnit = static_cast<DWORD>(
          m_pFeatureServices->GetFeatureList().GetOptionFeature(FeatureId(FEAT_PRINT_RATE_UNIT)).GetValue().GetValueEnum());
    }
  }
  if (IsFeatureSupported(FEAT_MEDIA)) {
    const bool fSmallExtentFamily = m_ProductData.GetControllerFamily(true) == FAMILY_WITH_SMALL_EXTENT;
    // The family's smallest extent is 0.9916... inch in either direction.
    const Dimension smallExtent(0.9916666666666667, Dimension::UNITS_INCHES);
    // Fills one direction's pair of extents. The range is queried even for the family with a fixed
    // minimum, because its upper bound is still needed.
    auto extents = [&](int dimensionFeature, SHORT& smallest, SHORT& largest) {
      Dimension lower;
      Dimension upper;
      settings.GetDimensionRange(SettingIdentifier(FEAT_MEDIA, 210, 164, dimensionFeature), lower, upper, 0);
      // The fixed minimum is 0.99166... x 254, about 251.88 tenths of a millimetre before
      // rounding. The smallest and the largest extent are converted with different rounding
      // arguments, so keep the two calls distinct.
      smallest = TenthsOfMillimetre(fSmallExtentFamily ? smallExtent : lower, 0.999);
      largest = TenthsOfMillimetre(upper, 0);
    };
    extents(172, caps.sMinWidth, caps.sMaxWidth);
    extents(173, caps.sMinLength, caps.sMaxLength);
    // One bit covers all four extent fields, so it is set only after both directions are filled.
    caps.dwValidBits |= DEVCAPS_EXTENTS;
  }
  StoreRebuiltRecord(SLOT_DEVCAPS, ToBuffer(WriteDevCaps(caps, m_uiCrcSeed)));
}

// Stores a record in either case: 1 when stapling is the feature's current value, otherwise 0,
// including when there are no feature services.
void MSDeviceCapabilities::UpdateStaple() {
  StapleRecord staple{};
  if (m_pFeatureServices != nullptr && IsFeatureSupported(FEAT_STAPLE) &&
      m_pFeatureServices->GetFeatureList().GetOptionFeature(FeatureId(FEAT_STAPLE)).GetValue().GetValueEnum() ==
          VAL_STAPLING) {
    staple.dwStaplingAvailable = 1;
  }
  StoreRebuiltRecord(SLOT_STAPLE, ToBuffer(WriteStaple(staple, m_uiCrcSeed)));
}

// --- Resolutions

void MSDeviceCapabilities::UpdateResolutionCapabilities() {
  // Builds the resolution list in a fixed order of steps: classify each entry, make sure a default
  // exists, sort, then store. Without the resolution feature the list is empty and is stored that
  // way.
  SettingsServices& settings = *GetSettingsServices();
  std::vector<ValueId> feature8Values;
  feature8Values.reserve(9);
  settings.GetSupportedValues(SettingIdentifier(FEAT_RESOLUTION_VALUES), feature8Values);
  std::vector<Resolution> resolutions;
  resolutions.reserve(9);
  Resolution defaultResolution;
  if (IsFeatureSupported(FEAT_RESOLUTION)) {
    settings.GetSupportedResolutions(SettingIdentifier(FEAT_RESOLUTION), resolutions, 0);
    m_poSourceDataIntegratorInterfaces->GetCurrentFeatures()
        .GetResolutionFeature(FeatureId(FEAT_RESOLUTION))
        .GetDefaultValue(defaultResolution, QUIET_IF_UNSUPPORTED);
  }

  // A record is horizontal = cross-feed, vertical = feed; the default is
  // matched in the same sense (600 x 1200 is not 1200 x 600).
  auto isDefault = [&defaultResolution](DWORD horizontal, DWORD vertical) {
    return horizontal == static_cast<DWORD>(defaultResolution.GetCrossFeedValue()) &&
           vertical == static_cast<DWORD>(defaultResolution.GetFeedValue());
  };
  ResolutionsValue value;
  value.records.reserve(resolutions.size());
  bool fDefaultListed = false;
  for (const Resolution& resolution : resolutions) {
    ResolutionRecord record{};
    record.dwHorizontalDpi = static_cast<DWORD>(resolution.GetCrossFeedValue());
    record.dwVerticalDpi = static_cast<DWORD>(resolution.GetFeedValue());
    // Kind 0 is the default, 1 an ordinary resolution and 2 is 200 x 200. The default test comes
    // last and wins, so a default of 200 x 200 ends as kind 0 while the header flag still records
    // its presence.
    record.dwKind = 1;
    if (record.dwHorizontalDpi == 200 && record.dwVerticalDpi == 200) {
      record.dwKind = 2;
      value.header.b200DpiPresent = 1;
    }
    if (isDefault(record.dwHorizontalDpi, record.dwVerticalDpi)) {
      record.dwKind = 0;
      fDefaultListed = true;
    }
    for (const ValueId& feature8Value : feature8Values) {
      int horizontal = 0;
      int vertical = 0;
      // Sets the flag only if the value converts and both directions match, so 600 x 1200 is not
      // matched by 1200 x 600.
      if (QelvoUtilities::ConvertResolutionToDPI(feature8Value.GetValueEnum(), horizontal, vertical) &&
          static_cast<DWORD>(horizontal) == record.dwHorizontalDpi && static_cast<DWORD>(vertical) == record.dwVerticalDpi) {
        record.bOfferedByFeature8 = 1;
      }
    }
    // The unit selects only the text of the name; the numbers in the record are kept as they were
    // given.
    const CQString format = TextResourceLoader::LoadStringW(
        resolution.GetUnits() == RESOLUTION_UNITS_DOTS_PER_INCH ? IDS_RESOLUTION_DPI : IDS_RESOLUTION_DOTS_PER_CM);
    WriteName(record.szName, FormatResolutionName(format, record.dwHorizontalDpi, record.dwVerticalDpi).View());
    value.records.push_back(record);
  }
  // Reached when no entry matched the reported default. The first 600 x 600 entry is promoted, or
  // failing that the first in the supported order, so a non-empty list has a kind 0 entry. This
  // must precede the sort, which changes which entry is first.
  if (!fDefaultListed && !value.records.empty()) {
    auto first600 = std::find_if(value.records.begin(), value.records.end(), [](const ResolutionRecord& record) {
      return record.dwHorizontalDpi == 600 && record.dwVerticalDpi == 600;
    });
    if (first600 != value.records.end()) {
      first600->dwKind = 0;
    } else {
      value.records.front().dwKind = 0;
      Q_ASSERT(false,
               u"UpdateResolutionCapabilities(). Failed to get a default resolution. Defaulting to available resolution "
               u"as the default one.");
    }
  }
  // Puts the default first and the 200 x 200 entry last unless it is the default. With 600 x 600
  // as default, the list 1200, 200, 600, 300 (equal in both directions) becomes 600, 300, 1200,
  // 200.
  std::sort(value.records.begin(), value.records.end(), [](const ResolutionRecord& a, const ResolutionRecord& b) {
    if (a.dwKind != b.dwKind) return a.dwKind < b.dwKind;
    if (a.dwHorizontalDpi != b.dwHorizontalDpi) return a.dwHorizontalDpi < b.dwHorizontalDpi;
    return a.dwVerticalDpi < b.dwVerticalDpi;
  });
  // Must be read before the store call, because the comparison afterwards relies on the old
  // checksum. The resolution mapping is cleared only when the checksum changed, so rebuilding
  // identical content keeps it.
  const DWORD previousCrc = m_crcPairs[SLOT_RESOLUTIONS].dwCurrent;
  StoreRebuiltRecord(SLOT_RESOLUTIONS, ToBuffer(value.Write(ResolutionsLayout(), m_uiCrcSeed)));
  if (m_crcPairs[SLOT_RESOLUTIONS].dwCurrent != previousCrc) settings.GetMediaHandler().ClearResolutionMapping();
}
