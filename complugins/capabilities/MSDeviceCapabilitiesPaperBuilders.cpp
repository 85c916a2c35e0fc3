// The builders of the paper-size, media-type, media-colour and ready-media
// records, and the text of a paper size given by its dimensions.
#include <algorithm>
#include <utility>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/ValueNames.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ListOfFeaturesRef.h"
#include "outside/Coldra/ListOfValuesRef.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

using namespace capabilities;

namespace {

// Turns the supported values of the settings services into the paper, media-type, media-colour and
// ready-media records. Each builder gathers its records in a vector, has them written as bytes
// with m_uiCrcSeed and hands the buffer to StoreRebuiltRecord under its slot; an unsupported media
// or media-type feature marks its record absent instead. The paper builder also relies on m_pForms
// for form numbers and puts two checksums in its header, which ValidatePaperRecord later compares
// with fresh ones. Ready media are collected as pairs of names, with the dimensions as text where
// no known page size fits.
constexpr int FEAT_MEDIA = 477;
constexpr int FEAT_MEDIA_COL = 210;
constexpr int FEAT_MEDIA_CUSTOM_SIZE = 164;
constexpr int FEAT_MEDIA_SIZE = 168;
constexpr int FEAT_X_DIMENSION = 172;
constexpr int FEAT_Y_DIMENSION = 173;
constexpr int FEAT_MEDIA_COLOR = 174;
constexpr int FEAT_MEDIA_TYPE = 175;
constexpr int FEAT_INPUT_TRAYS = 192;

constexpr int VAL_PAPER_NOT_LISTED = 6732;
constexpr int VAL_LETTER = 6430;
constexpr int VAL_A4 = 6436;
// Caps both the values read and the records written, whatever the device reports.
constexpr std::size_t MAX_PAPER_RECORDS = 374;

constexpr UINT IDS_UNSPECIFIED_MEDIA = 1860;
constexpr UINT IDS_USER_DEFINED_PAPER = 2704;

// The expression of the forms-CRC assertion reads as the check it makes.
constexpr DWORD CRC32(int value) { return static_cast<DWORD>(value); }

// The cast drops whatever fraction is left, so the rounding has to happen inside GetDoubleValue. A
// width of 210 mm gives 2100.
int TenthsOfMillimetre(const Dimension& length) {
  return static_cast<int>(length.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, 0.499999));
}

// Position in a list of values that sort first, or -1.
template <std::size_t N>
int RankIn(const DWORD (&first)[N], DWORD value) {
  for (std::size_t i = 0; i < N; ++i)
    if (first[i] == value) return static_cast<int>(i);
  // A negative result cannot be mistaken for a rank, since index 0 is the most preferred place.
  return -1;
}

// Negative when a sorts before b: the listed values first in list order,
// the others by number.
template <std::size_t N>
int CompareWithPreferred(const DWORD (&first)[N], DWORD a, DWORD b) {
  // Equal values leave here, so the branches below deal with two different numbers and the last
  // line needs no case for equality.
  if (a == b) return 0;
  const int rankA = RankIn(first, a);
  const int rankB = RankIn(first, b);
  // One ranked value is enough to decide. With kPaperIdOrder, 9 (rank 2) against 8 (rank 3) gives
  // -1, so 9 comes first although it is larger; 8 against 11 also gives -1, because 11 has no
  // rank.
  if (rankA >= 0 || rankB >= 0) {
    if (rankA < 0) return 1;
    if (rankB < 0) return -1;
    return rankA - rankB;
  }
  return a < b ? -1 : 1;
}

// The place in the list counts, not the number: 25007 sorts ahead of 25004. A type that is not
// listed goes after all of these.
constexpr DWORD kTypeOrder[] = {25001, 25002, 25003, 25007, 25004, 25005, 25008};
constexpr DWORD kPaperIdOrder[] = {1, 5, 9, 8};

// The paper order as a strict weak order: by type; within a type the
// preferred display units first; then (for two units neither preferred)
// by units number, which the order leaves open; then by paper id. Records
// of one type and units compare by paper id as the order asks.
bool PaperSortsBefore(const PaperCapsRecord& a, const PaperCapsRecord& b, DWORD preferredUnits) {
  // A difference in type settles the order at once; units and paper id matter only between records
  // of one type.
  if (int byType = CompareWithPreferred(kTypeOrder, a.dwPageSizeType, b.dwPageSizeType); byType != 0) return byType < 0;
  if (a.dwDisplayUnits != b.dwDisplayUnits) {
    const bool fPreferredA = a.dwDisplayUnits == preferredUnits;
    const bool fPreferredB = b.dwDisplayUnits == preferredUnits;
    // When exactly one record has the preferred units it goes first. If neither has them, the
    // numeric comparison below still gives a fixed answer, which std::sort needs to work with a
    // consistent order.
    if (fPreferredA != fPreferredB) return fPreferredA;
    return a.dwDisplayUnits < b.dwDisplayUnits;
  }
  // Two records alike in type, units and paper id compare as equal, and std::sort may leave them
  // in either order.
  return CompareWithPreferred(kPaperIdOrder, a.wPaperId, b.wPaperId) < 0;
}

// Takes size, value id and display units from the page, while paper id, form number, type and name
// are the caller's choice. That lets UpdatePaperSizes use the Letter or A4 page for the
// user-defined entry under a different id and name.
PaperCapsRecord PaperRecord(const PageSize& page, WORD paperId, WORD formNumber, DWORD type, std::u16string_view name) {
  PaperCapsRecord record{};
  record.wPaperId = paperId;
  record.wFormNumber = formNumber;
  record.lWidth = TenthsOfMillimetre(page.GetWidth());
  record.lLength = TenthsOfMillimetre(page.GetLength());
  record.dwValueId = static_cast<DWORD>(page.GetValueId().GetValueEnum());
  record.dwDisplayUnits = static_cast<DWORD>(page.GetDisplayUnits().GetValueEnum());
  record.dwPageSizeType = type;
  WriteName(record.szName, name);
  return record;
}

std::unique_ptr<ByteBuffer> ToBuffer(ByteBuffer bytes) { return std::make_unique<ByteBuffer>(std::move(bytes)); }

}  // namespace

// --- Paper sizes

void MSDeviceCapabilities::UpdatePaperSizes() {
  SettingsServices& settings = *GetSettingsServices();
  MediaHandler& media = settings.GetMediaHandler();
  // Without the media feature the page sizes held by the media handler are dropped too, so that
  // they do not outlive the record that is marked absent.
  if (!IsFeatureSupported(FEAT_MEDIA)) {
    media.ClearPageSizeData();
    MakeRecordAbsent(SLOT_PAPER);
    return;
  }
  std::vector<ValueId> values;
  values.reserve(256);
  settings.GetSupportedValues(SettingIdentifier(FEAT_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_SIZE), values);
  const std::size_t n = std::min(values.size(), MAX_PAPER_RECORDS);
  // RefreshFormsDBCRC loads m_pForms as well as computing the checksum, and the form lookups below
  // need it. Forms that are already loaded, for example by ValidatePaperRecord, are used again
  // together with the checksum taken from them.
  if (!m_pForms) m_MSFormsCRC = RefreshFormsDBCRC();
  // A value can yield two records, its own and one for its form name, and one more is kept for the
  // user-defined size. Ten values give 21; 200 values would give 401 and are held to 374.
  const std::size_t capacity = std::min(2 * n + 1, MAX_PAPER_RECORDS);
  Q_ASSERT((CRC32(-1) != m_MSFormsCRC));
  m_uiCustomPaperCrc = GetCustomFormsCRC();
  // The record built below carries the checksums held now, so the forms no longer count as changed
  // against it.
  m_bFormsChanged = false;

  PaperCapsValue value;
  // ValidatePaperRecord compares these two checksums with newly computed ones to decide whether
  // the stored record still fits the forms.
  value.header = PaperCapsHeader{m_MSFormsCRC, 0, m_uiCustomPaperCrc, 0};
  value.records.reserve(capacity);
  bool fUserSizeListed = false;
  for (const ValueId& pageValue : values) {
    // Guarantees room for the first record of this value; the extra form record further down makes
    // its own check.
    if (value.records.size() >= capacity) break;
    if (pageValue.GetValueEnum() == VAL_PAPER_NOT_LISTED) continue;
    const PageSize page = media.GetPageSize(pageValue);
    const DWORD type = static_cast<DWORD>(page.GetType());
    if (type == PAGE_SIZE_TYPE_DEVICE_ONLY || type == PAGE_SIZE_TYPE_TRANSIENT || type == PAGE_SIZE_TYPE_USER_DEFINED) {
      continue;
    }
    // The comparison is made in the units that are stored, so a page whose sides round to the same
    // tenth passes. A page of 2159 by 2794 is kept, while one of 2794 by 2159 is left out.
    if (!Q_ASSERT(TenthsOfMillimetre(page.GetWidth()) <= TenthsOfMillimetre(page.GetLength()),
                  u"pRegFormPtr->Size.cx <= pRegFormPtr->Size.cy")) {
      continue;
    }
    const CQString& formName = page.GetMsFormName();
    const CQString& display = page.GetDisplayString();
    // A user form goes by its form name if it has one; other pages go by their display name. The
    // same name is then used for the lookup in the forms database and for the record.
    const CQString& name = (type == PAGE_SIZE_TYPE_MS_USER_FORM && !formName.IsEmpty()) ? formName : display;
    // No loaded forms and an unknown name both end in a null pointer, which becomes form number 0
    // in the record.
    const CForms::_QLV_FORM_INFO* pForm = m_pForms ? m_pForms->GetFormW(name) : nullptr;
    const WORD paperId = static_cast<WORD>(page.GetMsId());
    const PaperCapsRecord record =
        PaperRecord(page, paperId, pForm != nullptr ? pForm->wFormNumber : 0, type, name.View());
    value.records.push_back(record);
    // A page that already uses the user-defined id makes the extra entry after the loop
    // unnecessary.
    if (paperId == DMPAPER_USER) fUserSizeListed = true;
    // A page whose form name differs from its display name is listed a second time under the form
    // name, so it can be found by either. User forms are excluded because their first record
    // already has the form name.
    if (type != PAGE_SIZE_TYPE_MS_USER_FORM && !formName.IsEmpty() && formName.Compare(display) != 0 &&
        value.records.size() < capacity) {
      PaperCapsRecord formRecord = record;
      formRecord.dwPageSizeType = PAGE_SIZE_TYPE_MS_FORM;
      // The copy keeps size, units and paper id, but its form number is the paper id and not the
      // number found in the forms database.
      formRecord.wFormNumber = paperId;
      WriteName(formRecord.szName, formName.View());
      value.records.push_back(formRecord);
    }
  }
  const bool fEnglish = OperatingSystem::UseEnglishPaperSizes();
  // The user-defined entry takes its dimensions from Letter or A4, depending on the system's paper
  // preference. It is left out when the list has reached its capacity.
  if (!fUserSizeListed && value.records.size() < capacity) {
    const PageSize page = media.GetPageSize(ValueId(fEnglish ? VAL_LETTER : VAL_A4));
    value.records.push_back(PaperRecord(page, DMPAPER_USER, DMPAPER_USER, PAGE_SIZE_TYPE_USER_DEFINED,
                                        TextResourceLoader::LoadStringW(IDS_USER_DEFINED_PAPER).View()));
  }
  const DWORD preferredUnits = fEnglish ? VAL_UNITS_ENGLISH : VAL_UNITS_METRIC;
  // Sorting comes last so that the form records and the user-defined entry also land in their
  // places.
  std::sort(value.records.begin(), value.records.end(),
            [preferredUnits](const PaperCapsRecord& a, const PaperCapsRecord& b) {
              return PaperSortsBefore(a, b, preferredUnits);
            });
  StoreRebuiltRecord(SLOT_PAPER, ToBuffer(value.Write(PaperCapsLayout(), m_uiCrcSeed)));
}

// --- Media types and colours

std::unique_ptr<ByteBuffer> MSDeviceCapabilities::BuildMediaValueList(RecordSlot slot, int feature) {
  // Media types and media colours differ only in the last feature of this setting and in the
  // slot's layout, so one function builds both lists.
  const SettingIdentifier setting(FEAT_MEDIA, FEAT_MEDIA_COL, feature);
  std::vector<ValueId> values;
  values.reserve(64);
  GetSettingsServices()->GetSupportedValues(setting, values);
  const ValueId defaultValue =
      m_poSourceDataIntegratorInterfaces->GetCurrentFeatures().GetOptionFeatureFromContext(setting).GetDefaultValue();
  if (!values.empty()) {
    // Brings the default value to the front by a swap, so the value that stood first takes the
    // default's old place: 10, 20, 30 with default 30 becomes 30, 20, 10. A default that is not
    // among the supported values changes nothing.
    auto found = std::find(values.begin(), values.end(), defaultValue);
    if (found != values.end()) std::iter_swap(values.begin(), found);
  }
  ValueNameListValue list;
  list.records.reserve(values.size() + 1);
  // An optional setting gets an unspecified entry ahead of the values, which moves the default to
  // second place. Without feature services it cannot be known to be optional, and the entry is
  // omitted.
  if (m_pFeatureServices != nullptr && !m_pFeatureServices->GetCapabilitiesNode(setting).IsRequired()) {
    ValueNameRecord unspecified{};
    unspecified.dwValueId = VAL_UNSPECIFIED;
    WriteName(unspecified.szName, TextResourceLoader::LoadStringW(IDS_UNSPECIFIED_MEDIA).View());
    list.records.push_back(unspecified);
  }
  const ProductStringLoader names(m_ProductData);
  for (const ValueId& value : values) {
    ValueNameRecord record{};
    record.dwValueId = static_cast<DWORD>(value.GetValueEnum());
    WriteName(record.szName, capabilities::NameOfValue(names, value.GetValueEnum()).View());
    list.records.push_back(record);
  }
  return ToBuffer(list.Write(LayoutOf(slot), m_uiCrcSeed));
}

void MSDeviceCapabilities::UpdateMediaTypes() {
  if (!IsFeatureSupported(FEAT_MEDIA_TYPE)) {
    MakeRecordAbsent(SLOT_MEDIA_TYPES);
    return;
  }
  StoreRebuiltRecord(SLOT_MEDIA_TYPES, BuildMediaValueList(SLOT_MEDIA_TYPES, FEAT_MEDIA_TYPE));
}

// No support check is made here, so a record is built and stored even when no colours are
// reported.
void MSDeviceCapabilities::UpdateMediaColors() { StoreRebuiltRecord(SLOT_MEDIA_COLORS, BuildMediaValueList(SLOT_MEDIA_COLORS, FEAT_MEDIA_COLOR)); }

// --- Ready media

CQString& MSDeviceCapabilities::FormatPaperDimensions(CQString& output, const Dimension& width,
                                                      const Dimension& length, const ValueId& units) {
  // The text is appended to output, so a caller who wants the dimensions alone passes an empty
  // string. The returned reference is that same string.
  int unitsValue = units.GetValueEnum();
  // Units other than English or metric, such as the unspecified value passed by UpdateMediasReady,
  // fall back to the system's paper preference.
  if (unitsValue != VAL_UNITS_ENGLISH && unitsValue != VAL_UNITS_METRIC) {
    unitsValue = OperatingSystem::UseEnglishPaperSizes() ? VAL_UNITS_ENGLISH : VAL_UNITS_METRIC;
  }
  const bool fInches = unitsValue == VAL_UNITS_ENGLISH;
  const int unit = fInches ? Dimension::UNITS_INCHES : Dimension::UNITS_MILLIMETERS;
  const int decimals = fInches ? 2 : 1;
  output += width.GetStringValue(unit, decimals, 0.499999, false, true);
  output += u" x ";
  output += length.GetStringValue(unit, decimals, 0.499999, false, true);
  output += fInches ? u" inches" : u" mm";
  return output;
}

void MSDeviceCapabilities::UpdateMediasReady() {
  // Leaves the ready-media slot as it is, since the trays are read through the feature services.
  if (m_pFeatureServices == nullptr) return;
  MediaHandler& media = GetSettingsServices()->GetMediaHandler();
  const ProductStringLoader names(m_ProductData);
  std::vector<std::pair<CQString, CQString>> pairs;
  pairs.reserve(64);
  auto addPair = [&pairs](const CQString& paper, const CQString& mediaType) {
    for (const auto& [knownPaper, knownMedia] : pairs) {
      // Pairs that differ only in case count as one, and the spelling met first is kept. Two trays
      // with the same paper and media type therefore give one record.
      if (knownPaper.CompareNoCase(paper) == 0 && knownMedia.CompareNoCase(mediaType) == 0) return;
    }
    pairs.emplace_back(paper, mediaType);
  };

  if (IsFeatureSupported(FEAT_INPUT_TRAYS)) {
    const ListOfValuesRef trays = m_pFeatureServices->GetValueList(SettingIdentifier(FEAT_INPUT_TRAYS));
    // The items are read as lists of features below, so a value list of another kind is passed
    // over and the fallback pair is used.
    if (trays.GetReferenceType() == FEATURE_KIND_LIST_OF_FEATURES) {
      Q_TRACE(DebugMessageCategory::DETAIL, u"MSDeviceCapabilities::UpdateMediasReady - NumTrays = %u",
              trays.GetNumItems());
      for (unsigned int i = 0; i < trays.GetNumItems(); ++i) {
        const ListOfFeaturesRef item = trays.GetListOfFeatures(i);
        // The size may sit in the media collection inside the media feature or in a collection
        // directly under the tray. The second place is tried when the first has no size, and level
        // then stays there so that size and media type come from the same collection.
        ListOfFeaturesRef level = item.GetListOfFeatures(FeatureId(FEAT_MEDIA)).GetListOfFeatures(FeatureId(FEAT_MEDIA_COL));
        ValueId paper = level.GetOptionFeature(FeatureId(FEAT_MEDIA_SIZE)).GetValue();
        if (paper.IsUnspecified()) {
          level = item.GetListOfFeatures(FeatureId(FEAT_MEDIA_COL));
          paper = level.GetOptionFeature(FeatureId(FEAT_MEDIA_SIZE)).GetValue();
        }
        if (paper.IsUnspecified()) continue;
        const ValueId mediaType = level.GetOptionFeature(FeatureId(FEAT_MEDIA_TYPE)).GetValue();
        const CQString mediaName =
            mediaType.IsUnspecified() ? CQString() : capabilities::NameOfValue(names, mediaType.GetValueEnum());
        // A known size needs no dimensions: its display name is enough, and the rest of the loop
        // body is skipped.
        if (media.Exists(paper)) {
          addPair(media.GetPageSize(paper).GetDisplayString(), mediaName);
          continue;
        }
        Dimension width;
        Dimension length;
        item.GetDimensionFeatureFromContext(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_CUSTOM_SIZE, FEAT_X_DIMENSION))
            .GetValue(width);
        item.GetDimensionFeatureFromContext(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_CUSTOM_SIZE, FEAT_Y_DIMENSION))
            .GetValue(length);
        // Several page sizes can share these dimensions, and each is reported with the tray's
        // media type.
        if (media.AnyExist(width, length)) {
          for (const PageSize& page : media.GetPageSizes(width, length, true, false)) {
            addPair(page.GetDisplayString(), mediaName);
          }
        } else {
          CQString dimensions;
          // The pair stores its own copies of both strings, so the local text may go out of scope
          // afterwards.
          addPair(FormatPaperDimensions(dimensions, width, length, ValueId(VAL_UNSPECIFIED)), mediaName);
        }
      }
    }
  }
  // Keeps the record from being empty: with no usable tray it names Letter or A4, with an empty
  // media type.
  if (pairs.empty()) {
    const int fallback = OperatingSystem::UseEnglishPaperSizes() ? VAL_LETTER : VAL_A4;
    pairs.emplace_back(media.GetPageSize(ValueId(fallback)).GetDisplayString(), CQString());
  }
  MediaReadyValue value;
  value.records.reserve(pairs.size());
  for (const auto& [paper, mediaType] : pairs) {
    MediaReadyRecord record{};
    WriteName(record.szPaperName, paper.View());
    WriteName(record.szMediaTypeName, mediaType.View());
    value.records.push_back(record);
  }
  StoreRebuiltRecord(SLOT_MEDIA_READY, ToBuffer(value.Write(MediaReadyLayout(), m_uiCrcSeed)));
}
