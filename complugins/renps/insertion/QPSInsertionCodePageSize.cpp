// The page size the job prints on: the data model's page size (the job's
// paper-size override) and the public DEVMODE's paper, each looked up in the
// printer's cached paper database and in a page-size dictionary for its
// Adobe name; and the one of the two that a generator sends.
#include <vector>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/ValueId.h"
#include "platform/Devmode.h"
#include "platform/WinError.h"

namespace {

constexpr AttributeBytesFeatureId kFeaturePaperOverride = 477;
constexpr AttributeBytesFeatureId kFeatureMedia = 210;
constexpr AttributeBytesFeatureId kFeaturePageSize = 168;
constexpr AttributeBytesFeatureId kFeatureOverrideSize = 164;
constexpr AttributeBytesFeatureId kFeatureScaling = 751;
constexpr LONG kScaleToOutputPaperSize = 9685;
constexpr DWORD kOnePagePerSheet = 7240;
constexpr WORD kUserPaper = 256;  // DMPAPER_USER
constexpr WORD kTabloid = 3;      // DMPAPER_TABLOID
constexpr WORD k11x17 = 17;       // DMPAPER_11X17: the tabloid sheet of another name
constexpr DWORD kKindStandard = 25001;
constexpr DWORD kKindEnvelope = 25002;
constexpr DWORD kKindMsForm = 25004;
constexpr DWORD kKindTransient = 25007;
constexpr double kRounding = 0.499999;

// The record used when the paper database has none: a user size of the
// given dimensions.
FormsInfoRec DefaultRecord(LONG width, LONG length) {
  FormsInfoRec record{};
  record.wPaperId = kUserPaper;
  record.wFormNumber = kUserPaper;
  record.lWidth = width;
  record.lLength = length;
  record.dwValueId = QPSInsertionCode::VAL_UNSPECIFIED;
  record.dwPageSizeType = kKindTransient;
  return record;
}

bool IsPaperKind(DWORD kind) { return kind == kKindStandard || kind == kKindEnvelope || kind == kKindMsForm; }

}  // namespace

PageSizeLookUpCounts& QPSInsertionCode::GetPageSizeLookUpCounts() {
  static PageSizeLookUpCounts counts;
  return counts;
}

void QPSInsertionCode::GetCurrentPageSizeInfo(HANDLE hPrinter, QDevmode& devmode, CurrentPageSizeInfo& info) {
  // 1, 2: the defaults and the public DEVMODE's paper.
  info = CurrentPageSizeInfo{};
  info.dataModelAdobeName = CQString(u"Unknown");
  info.devmodeAdobeName = CQString(u"Unknown");
  const DEVMODEW* publicDevmode = devmode.GetPPublicDevmode();
  const DWORD dmFields = publicDevmode != nullptr ? publicDevmode->dmFields : 0;
  const SHORT dmPaperSize = publicDevmode != nullptr ? publicDevmode->dmPaperSize : 0;
  const SHORT dmPaperLength = publicDevmode != nullptr ? publicDevmode->dmPaperLength : 0;
  const SHORT dmPaperWidth = publicDevmode != nullptr ? publicDevmode->dmPaperWidth : 0;
  // 3, 4: the data model's page size and the override size of the job.
  AttributeBytesIndexedList paperOverride;
  AttributeBytesIndexedList overrideMedia;
  devmode.GetDocPropAttributeBytesIndexedListRef().GetCollection(kFeaturePaperOverride, paperOverride);
  paperOverride.GetCollection(kFeatureMedia, overrideMedia);
  CQString newId;
  const LONG dataModelPageSize = overrideMedia.GetOptionValueOrNewId(kFeaturePageSize, newId);
  Dimension overrideWidth;
  Dimension overrideLength;
  const bool fOverrideSize = overrideMedia.GetPaperSizeValues(kFeatureOverrideSize, overrideWidth, overrideLength);
  info.fPaperSizeOverride =
      devmode.GetOptionValueFromAttributeBytes(kFeatureScaling) == kScaleToOutputPaperSize && fOverrideSize;
  // 5: both records start as user sizes of their own dimensions.
  auto tenthsOfMillimetre = [](const Dimension& length) {
    return length.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetLongValue(kRounding);
  };
  info.dataModelRecord = fOverrideSize
                             ? DefaultRecord(tenthsOfMillimetre(overrideWidth), tenthsOfMillimetre(overrideLength))
                             : DefaultRecord(0, 0);
  info.devmodeRecord = DefaultRecord(dmPaperWidth, dmPaperLength);
  // 6: the printer's paper database.
  std::vector<FormsInfoRec> vFormsInfoRec;
  HRESULT result = E_FAIL;
  {
    MSDeviceCapabilities capabilities;
    ++GetPageSizeLookUpCounts().paperDatabaseReads;
    result = capabilities.GetPaperDatabaseCachedDeviceCapabilitiesVector(hPrinter, vFormsInfoRec);
  }
  if (result == E_FAIL) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"QPSInsertionCode::IsCurrentPageSizeSupported(): MsDeviceCapabilities caches not available.  This is "
            u"probbly OK if it happends once on first use after install and once for WMIPRVSE. Assuming paper size "
            u"is not custom.");
    info.fDataModelNotFound = false;
    info.fDevmodeNotFound = false;
  } else if (SUCCEEDED(result) &&
             Q_ASSERT(vFormsInfoRec.size() > 0,
                      u"GetPaperDatabaseCachedDeviceCapabilitiesVector(): Error: Cache was found, but contained no "
                      u"data for QLV_DC_PAPER_DATABASE.")) {
    // 7: the first paper of each size. The DEVMODE's paper is looked for
    // only when the DEVMODE names it by number (not a user size given by
    // its dimensions); a tabloid sheet is the database's 11x17 form.
    const bool fByNumber = (dmFields & DM_PAPERSIZE) != 0 &&
                           !(static_cast<WORD>(dmPaperSize) == kUserPaper && (dmFields & DM_PAPERLENGTH) != 0 &&
                             (dmFields & DM_PAPERWIDTH) != 0);
    for (const FormsInfoRec& record : vFormsInfoRec) {
      if (!IsPaperKind(record.dwPageSizeType)) continue;
      if (info.fDataModelNotFound && record.dwValueId == static_cast<DWORD>(dataModelPageSize)) {
        info.dataModelRecord = record;
        info.fDataModelNotFound = false;
      }
      if (fByNumber && info.fDevmodeNotFound &&
          (record.wPaperId == static_cast<WORD>(dmPaperSize) ||
           (record.wPaperId == k11x17 && static_cast<WORD>(dmPaperSize) == kTabloid))) {
        info.devmodeRecord = record;
        info.fDevmodeNotFound = false;
      }
    }
  }
  // 8: the Adobe names from the data model's page-size dictionary.
  ++GetPageSizeLookUpCounts().dictionaryBuilds;
  const PageSizeDictionary dictionary(nullptr, true);
  if (const PageSizeDictionaryEntry* entry = dictionary.GetPageSizeEntryRef(ValueId(dataModelPageSize))) {
    info.dataModelAdobeName = entry->GetAdobeNameString();
  }
  const PageSizeDictionaryEntry* devmodeEntry =
      info.devmodeRecord.dwValueId != VAL_UNSPECIFIED
          ? dictionary.GetPageSizeEntryRef(ValueId(static_cast<int>(info.devmodeRecord.dwValueId)))
          : nullptr;
  if (devmodeEntry == nullptr) {
    const std::vector<PageSizeDictionaryEntry*> bySize =
        dictionary.GetPageSizeEntryRefs(Dimension(dmPaperWidth, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                        Dimension(dmPaperLength, Dimension::UNITS_TENTHS_OF_MILLIMETER));
    if (!bySize.empty()) devmodeEntry = bySize.front();
  }
  if (devmodeEntry != nullptr) info.devmodeAdobeName = devmodeEntry->GetAdobeNameString();
  // 9: the note of a job scaled to an output paper size.
  if (info.fPaperSizeOverride) {
    info.note.Format(u"%% Note: The following size will be overridden by the output paper size (%s):",
                     info.dataModelAdobeName);
  }
}

void QPSInsertionCode::GetPageSizeInfo(HANDLE hPrinter, MsFeatureManager& mapper, PageSizeInfo& info) {
  // 1: the sizes of the devmode that the mapper works on.
  CurrentPageSizeInfo current;
  if (DEVMODEW* publicDevmode = mapper.GetMsDevmode().GetDevmode()) {
    QDevmode devmode(publicDevmode);
    GetCurrentPageSizeInfo(hPrinter, devmode, current);
  } else {
    QDevmode devmode;
    GetCurrentPageSizeInfo(hPrinter, devmode, current);
  }
  // 2, 3: an N-up job scaled to an output paper size lays its pages out on
  // the data model's size; every other job prints on the DEVMODE's paper.
  info.note = current.note;
  if (mapper.GetMsOptionFeatureValue(FEAT_MS_INTERNAL_NUP) > kOnePagePerSheet && current.fPaperSizeOverride) {
    info.record = current.dataModelRecord;
    info.adobeName = current.dataModelAdobeName;
    info.fNotFound = current.fDataModelNotFound;
    info.note.Empty();
  } else {
    info.record = current.devmodeRecord;
    info.adobeName = current.fPaperSizeOverride ? current.dataModelAdobeName : current.devmodeAdobeName;
    info.fNotFound = current.fDevmodeNotFound;
  }
  // 4: the envelope flag.
  info.fEnvelope = info.record.dwPageSizeType == kKindEnvelope;
}
