/*
 * Decides which Windows print settings exist for a printer driver, and moves their values between
 * the public devmode, the data model's value numbers and the core driver's keywords. Construction
 * reads the driver's capability bits, copies the matching rows of the static feature table into a
 * vector and attaches value tables to the option features. Later translations search that vector,
 * so a feature left out of it cannot be translated. Reads go from devmode field to value number,
 * writes the other way, and both check the field against dmSize first. The devmode is only pointed
 * to, and is changed in place.
 */
#include "complugins/devmode/MsDevmodeBase.h"

#include <cstddef>
#include <cstring>

#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/AsciiText.h"

namespace {

// Where an MS feature lives in the public devmode.
struct PublicField {
  DWORD dwFeature;
  std::size_t offset;
  std::size_t width;  // 2 (signed 16-bit) or 4
  DWORD dwFieldBit;   // dmFields bit set on a write; 0: not written
};

// Each width must match the type of its DEVMODEW member, because ReadField and WriteField go by
// byte offset and take 2 as a SHORT and anything else as a DWORD. Paper size, width and length
// have no field bit, so they can be read here but SetPublicDmFeatureValue_Helper refuses them. The
// resolution is absent because it needs two members.
constexpr PublicField kPublicFields[] = {
    {FEAT_MS_ORIENTATION, offsetof(DEVMODEW, dmOrientation), 2, DM_ORIENTATION},
    {FEAT_MS_SCALE, offsetof(DEVMODEW, dmScale), 2, DM_SCALE},
    {FEAT_MS_COPIES, offsetof(DEVMODEW, dmCopies), 2, DM_COPIES},
    {FEAT_MS_COLLATION, offsetof(DEVMODEW, dmCollate), 2, DM_COLLATE},
    {FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, offsetof(DEVMODEW, dmDefaultSource), 2, DM_DEFAULTSOURCE},
    {FEAT_MS_COLOR_MODE, offsetof(DEVMODEW, dmColor), 2, DM_COLOR},
    {FEAT_MS_INTERNAL_SIDES_IMAGED, offsetof(DEVMODEW, dmDuplex), 2, DM_DUPLEX},
    {FEAT_MS_TRUE_TYPE_OPTION, offsetof(DEVMODEW, dmTTOption), 2, DM_TTOPTION},
    {FEAT_MS_INTERNAL_PAPER_SIZE, offsetof(DEVMODEW, dmPaperSize), 2, 0},
    {FEAT_MS_INTERNAL_PAPER_WIDTH, offsetof(DEVMODEW, dmPaperWidth), 2, 0},
    {FEAT_MS_INTERNAL_PAPER_LENGTH, offsetof(DEVMODEW, dmPaperLength), 2, 0},
    {FEAT_MS_ICM_METHOD, offsetof(DEVMODEW, dmICMMethod), 4, DM_ICMMETHOD},
    {FEAT_MS_ICM_INTENT, offsetof(DEVMODEW, dmICMIntent), 4, DM_ICMINTENT},
    {FEAT_MS_INTERNAL_MEDIA_TYPE, offsetof(DEVMODEW, dmMediaType), 4, DM_MEDIATYPE},
    {FEAT_MS_INTERNAL_DITHER_TYPE, offsetof(DEVMODEW, dmDitherType), 4, DM_DITHERTYPE},
};

// Returns null for the resolution too, so callers must test for FEAT_MS_RESOLUTION before they
// take null as an unknown feature.
const PublicField* FindPublicField(DWORD dwFeature) {
  for (const PublicField& field : kPublicFields) {
    if (field.dwFeature == dwFeature) return &field;
  }
  return nullptr;
}

// The resolution spans two fields: dmPrintQuality and dmYResolution.
constexpr std::size_t RESOLUTION_END = offsetof(DEVMODEW, dmYResolution) + sizeof(SHORT);

// The end is the offset just past the field. For example dmICMMethod ends at byte 192, so a
// devmode with dmSize 188 does not hold it, while dmCollate, which ends at 102, is still there.
bool FitsInDevmode(const DEVMODEW* pDm, std::size_t end) { return pDm != nullptr && end <= pDm->dmSize; }

// Does no bounds check of its own: call FitsInDevmode first.
DWORD ReadField(const DEVMODEW* pDm, const PublicField& field) {
  const BYTE* at = reinterpret_cast<const BYTE*>(pDm) + field.offset;
  if (field.width == 2) {
    SHORT value;
    std::memcpy(&value, at, sizeof value);
    // Widening through LONG keeps the sign: a stored -1 becomes 0xFFFFFFFF, the same DWORD that a
    // table's lMsValue of -1 casts to, so the lookups can match it.
    return static_cast<DWORD>(static_cast<LONG>(value));
  }
  DWORD value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The counterpart of ReadField, with the same need for a bounds check beforehand. A 16-bit field
// keeps only the low half, so 0xFFFFFFFF is stored as -1 and reads back unchanged.
void WriteField(DEVMODEW* pDm, const PublicField& field, DWORD dwValue) {
  BYTE* at = reinterpret_cast<BYTE*>(pDm) + field.offset;
  if (field.width == 2) {
    const SHORT value = static_cast<SHORT>(dwValue & 0xFFFF);
    std::memcpy(at, &value, sizeof value);
  } else {
    std::memcpy(at, &dwValue, sizeof dwValue);
  }
}

}  // namespace

void TerminatePublicDevmodeNames(DEVMODEW* pDm) {
  // A devmode shorter than the current structure is left untouched. In a full one the last
  // character of each name is overwritten in the caller's memory, so a name that fills its whole
  // array loses that character.
  if (pDm != nullptr && pDm->dmSize >= sizeof(DEVMODEW)) {
    pDm->dmDeviceName[CCHDEVICENAME - 1] = 0;
    pDm->dmFormName[CCHFORMNAME - 1] = 0;
  }
}

bool MsKeywordsEqual(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return platform::ascii::EqualNoCase(a, b);
}

// The capability bits must be loaded before InitializeVectorOfFeatures, which selects rows and
// value tables by them. ValidateVectorOfFeaturesBeforeAddingToDataModel cannot run here: it calls
// IsMsFeatureSupported, which is pure virtual and not yet available while the base is under
// construction.
MsDevmodeBase::MsDevmodeBase(HANDLE hPrinter, DEVMODEW* pDm) : m_hPrinter(hPrinter), m_pDm(pDm) {
  Q_ASSERT(pDm && pDm->dmSize,
           u"An instance of MicrosoftFeatureManager has been created with an invalid or uninitialized devmode. pDm is "
           u"NULL or dmSize is zero.");
  TerminatePublicDevmodeNames(pDm);
  m_ullPdlBits = PrintDriver::GetDriverCapability(hPrinter, MS_DRIVER_PDL_MASK);
  m_ullKindBits = PrintDriver::GetDriverCapability(hPrinter, MS_DRIVER_KIND_MASK);
  m_ullClassBits = PrintDriver::GetDriverCapability(hPrinter, MS_DRIVER_CLASS_MASK);
  // Either PPD bit is enough. The flag picks the orientation and duplex tables, whose keywords
  // differ between the core drivers.
  m_fPostScriptCore = (m_ullKindBits & (MS_DRIVER_KIND_PPD | MS_DRIVER_KIND_PPD_CORE)) != 0;
  InitializeVectorOfFeatures();
}

MsDevmodeBase::~MsDevmodeBase() = default;

// The capability bits and the vector came from the printer handle and not from the devmode, so
// only the pointer changes. The earlier devmode is neither freed nor altered.
void MsDevmodeBase::Reinitialize(DEVMODEW* pDm) {
  Q_ASSERT(pDm && pDm->dmSize,
           u"An instance of MicrosoftFeatureManager has been reinitialized with an invalid or uninitialized devmode. "
           u"pDm is NULL or dmSize is zero.");
  TerminatePublicDevmodeNames(pDm);
  m_pDm = pDm;
}

void MsDevmodeBase::OnCreatedByFeatureManager() {}

// The two tests differ. PDL bits need only overlap, but a row with class bits needs the driver's
// class bits to be exactly equal; a row without class bits fits any class. A row whose mask names
// no PDL is never taken.
bool MsDevmodeBase::IsRowForThisDriver(const MsFeatureRow& row) const {
  const ULONGLONG rowClass = row.dwMask & MS_DRIVER_CLASS_MASK;
  const ULONGLONG rowPdls = row.dwMask & MS_DRIVER_PDL_MASK;
  return (rowClass == 0 || rowClass == m_ullClassBits) && (m_ullPdlBits & rowPdls) != 0;
}

// Works on copies of the static rows, since the value table to attach depends on the driver and
// the static table is const. Calling it again rebuilds the vector from scratch, which also brings
// back rows that validation had removed.
void MsDevmodeBase::InitializeVectorOfFeatures() {
  m_vecFeatures.clear();
  m_vecFeatures.reserve(MS_FEATURE_TABLE_ROWS + 1);
  for (const MsFeatureRow* row = g_aMsFeatureTable; row->dwFeature != 0; ++row) {
    if (IsRowForThisDriver(*row)) m_vecFeatures.push_back(*row);
  }
  for (MsFeatureRow& row : m_vecFeatures) {
    const MsValueRow* table = nullptr;
    switch (row.dwFeature) {
      case FEAT_MS_ORIENTATION:
        table = GetMsValueTable(m_fPostScriptCore ? MsValueTableId::Orientation3a : MsValueTableId::Orientation3b);
        break;
      case FEAT_MS_RESOLUTION:
        // The tests run in order and the first hit wins, so a driver that reports both PostScript
        // and a PCL bit gets the PostScript table. The choice matters for the keywords: the same
        // 600 by 600 is "600x600dpi" in table 8a and "Res600x600" in the other three.
        if (m_ullPdlBits & MS_DRIVER_PDL_POSTSCRIPT) {
          table = GetMsValueTable(MsValueTableId::Resolution8a);
        } else if (m_ullPdlBits & MS_DRIVER_PDL_PCL5) {
          table = GetMsValueTable(MsValueTableId::Resolution8b);
        } else if (m_ullPdlBits & MS_DRIVER_PDL_PCL6) {
          table = GetMsValueTable(MsValueTableId::Resolution8c);
        } else if (m_ullKindBits & MS_DRIVER_KIND_GPD) {
          table = GetMsValueTable(MsValueTableId::Resolution8d);
        } else if (m_ullKindBits & MS_DRIVER_KIND_PPD_CORE) {
          table = GetMsValueTable(MsValueTableId::Resolution8a);
        }
        // A null table marks an integer feature. A resolution row left without one would therefore
        // pass through the value translations as a raw packed number.
        Q_ASSERT(table != nullptr,
                 u"MsDevmodeBase(): No value data table has been provided for this PDL.  Please add one in "
                 u"MsDevmodeBase!");
        break;
      case FEAT_MS_INTERNAL_SIDES_IMAGED:
        table = GetMsValueTable(m_fPostScriptCore ? MsValueTableId::Duplex10a : MsValueTableId::Duplex10b);
        break;
      case FEAT_MS_COLLATION: table = GetMsValueTable(MsValueTableId::Collation6); break;
      case FEAT_MS_COLOR_MODE: table = GetMsValueTable(MsValueTableId::ColorMode9); break;
      case FEAT_MS_TRUE_TYPE_OPTION: table = GetMsValueTable(MsValueTableId::TrueTypeOption11); break;
      case FEAT_MS_ICM_METHOD: table = GetMsValueTable(MsValueTableId::IcmMethod15); break;
      case FEAT_MS_ICM_INTENT: table = GetMsValueTable(MsValueTableId::IcmIntent16); break;
      case FEAT_MS_INTERNAL_NUP: table = GetMsValueTable(MsValueTableId::Nup19); break;
      case FEAT_MS_INTERNAL_BOOKLET: table = GetMsValueTable(MsValueTableId::Booklet20); break;
      case FEAT_MS_PAGE_ORDER: table = GetMsValueTable(MsValueTableId::PageOrder21); break;
      case FEAT_MS_INTERNAL_UNI_QUALITY_MACRO: table = GetMsValueTable(MsValueTableId::QualityMacro22); break;
      case FEAT_MS_ADV_PRINTING_FEATURES: table = GetMsValueTable(MsValueTableId::AdvancedPrinting23); break;
      case FEAT_MS_PS_OUTPUT_FORMAT: table = GetMsValueTable(MsValueTableId::OutputFormat24); break;
      case FEAT_MS_PS_LANGUAGE_LEVEL: table = GetMsValueTable(MsValueTableId::LanguageLevel25); break;
      case FEAT_MS_PS_SEND_ERROR_HANDLER: table = GetMsValueTable(MsValueTableId::ErrorHandler26); break;
      case FEAT_MS_PS_MIRRORED_IMAGE: table = GetMsValueTable(MsValueTableId::MirroredImage27); break;
      case FEAT_MS_PS_NEGATIVE_IMAGE: table = GetMsValueTable(MsValueTableId::NegativeImage28); break;
      case FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION: table = GetMsValueTable(MsValueTableId::TrueTypeDownload29); break;
      case FEAT_MS_UNI_PRINT_OPTIMIZATION: table = GetMsValueTable(MsValueTableId::PrintOptimization30); break;
      case FEAT_MS_UNI_GRAPHICS_MODE: table = GetMsValueTable(MsValueTableId::GraphicsMode31); break;
      case FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION:
        table = GetMsValueTable(MsValueTableId::UniTrueTypeDownload32);
        break;
      case FEAT_MS_UNI_HALFTONE: table = GetMsValueTable(MsValueTableId::Halftone33); break;
      case FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE:
        table = GetMsValueTable(MsValueTableId::ColorPrintingMode34);
        break;
      case FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE: table = GetMsValueTable(MsValueTableId::EdgeToEdge35); break;
      default: break;  // integer features: scale, copies, tray, paper, media, dither
    }
    row.pValues = table;
  }
}

// Settles the conditions first and then filters the vector, so the removals cannot influence the
// conditions. Without support for advanced printing, a PCL6 driver that has neither the XPS nor
// the PDF bit loses page order, advanced printing, N-up and booklet; a PostScript driver with no
// PCL bit loses only the first two.
void MsDevmodeBase::ValidateVectorOfFeaturesBeforeAddingToDataModel() {
  const bool fEmfFeaturesGo =
      (m_ullPdlBits & (MS_DRIVER_PDL_XPS | MS_DRIVER_PDL_PDF)) == 0 && !IsMsFeatureSupported(FEAT_MS_ADV_PRINTING_FEATURES);
  const bool fNupFeaturesGo = fEmfFeaturesGo && (m_ullPdlBits & (MS_DRIVER_PDL_PCL5 | MS_DRIVER_PDL_PCL6)) != 0;
  const bool fNegativeGoes =
      (m_ullPdlBits & (MS_DRIVER_PDL_POSTSCRIPT | MS_DRIVER_PDL_XPS | MS_DRIVER_PDL_PDF)) != 0 &&
      !IsMsFeatureSupported(FEAT_MS_PS_NEGATIVE_IMAGE);
  if (!fEmfFeaturesGo && !fNegativeGoes) return;

  for (auto it = m_vecFeatures.begin(); it != m_vecFeatures.end();) {
    const DWORD feature = it->dwFeature;
    const bool fEmf = (fEmfFeaturesGo && (feature == FEAT_MS_PAGE_ORDER || feature == FEAT_MS_ADV_PRINTING_FEATURES)) ||
                      (fNupFeaturesGo && (feature == FEAT_MS_INTERNAL_NUP || feature == FEAT_MS_INTERNAL_BOOKLET));
    const bool fMono = fNegativeGoes && feature == FEAT_MS_PS_NEGATIVE_IMAGE;
    if (!fEmf && !fMono) {
      ++it;
      continue;
    }
    // The name has to be fetched before the erase, because GetMsFeatureName looks it up in this
    // same vector.
    const CQString name = GetMsFeatureName(feature);
    if (fEmf) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"EMF-dependent feature, '%s' (%u as an int), is currently not settable, omitting from vector of "
              u"features.",
              name, feature);
    } else {
      Q_TRACE(DebugMessageCategory::INFO,
              u"Monochrome only feature, '%s' (%u as an int), is currently not settable (probably because of "
              u"universal workflow), omitting from vector of features.",
              name, feature);
    }
    // erase returns the position of the next row, so the iterator advances only in the branch that
    // keeps a row. Row pointers obtained earlier from FindFeatureRow are no longer valid after
    // this.
    it = m_vecFeatures.erase(it);
  }
}

// The pointer leads into the vector and lasts only until the vector is rebuilt or filtered. Where
// a feature has several rows, the order of the static table decides which one is found.
const MsFeatureRow* MsDevmodeBase::FindFeatureRow(DWORD dwFeature) const {
  for (const MsFeatureRow& row : m_vecFeatures) {
    if (row.dwFeature == dwFeature) return &row;
  }
  return nullptr;
}

// Searches the vector and not the static table, so a message about a feature that this driver
// lacks shows the placeholder, and the number printed beside it is what identifies the feature.
CQString MsDevmodeBase::GetMsFeatureName(DWORD dwFeature) const {
  const MsFeatureRow* row = FindFeatureRow(dwFeature);
  return CQString(row != nullptr && row->pszName != nullptr ? row->pszName : "(unrecognized feature)");
}

DWORD MsDevmodeBase::GetMsOptionFeatureDefaultValue(DWORD dwFeature, int iColumn, bool& fFound) {
  fFound = false;
  const MsFeatureRow* row = FindFeatureRow(dwFeature);
  if (row == nullptr) return 0;
  if (row->bKind != 0) {
    Q_ASSERT(row->bKind == 0,
             u"MsDevmodeValueMapper::GetMsOptionFeatureDefaultValueAsValueEnum(): Defaults for Unknown features is not "
             u"yet implemented! Setting default to 0 for feature: %s, (%u as an int)",
             GetMsFeatureName(dwFeature), dwFeature);
    // The kind is reported as not implemented, yet the answer 0 counts as found, so callers go on
    // with it.
    fFound = true;
    return 0;
  }
  if (row->pValues == nullptr) {
    Q_THROW(ExceptionMicrosoftFeatureNotFound,
            u"Feature, '%s' (%u as an int), is an integer feature, not an option feature. This does not support "
            u"integer features.",
            GetMsFeatureName(dwFeature), dwFeature);
  }
  fFound = true;
  return iColumn == COLUMN_VALUE_ENUM ? row->pValues[0].dwValueEnum : static_cast<DWORD>(row->pValues[0].lMsValue);
}

// Both short forms go through the virtual three-argument method, so a derived class that overrides
// that one changes them as well.
DWORD MsDevmodeBase::GetMsOptionFeatureDefaultValueAsMsValue(DWORD dwFeature, bool& fFound) {
  return GetMsOptionFeatureDefaultValue(dwFeature, COLUMN_MS_VALUE, fFound);
}

DWORD MsDevmodeBase::GetMsOptionFeatureDefaultValueAsValueEnum(DWORD dwFeature, bool& fFound) {
  return GetMsOptionFeatureDefaultValue(dwFeature, COLUMN_VALUE_ENUM, fFound);
}

// Reading the raw value does not need the feature to be in the vector. With fAsValueEnum set it
// does, because the translation throws for a feature without a row.
DWORD MsDevmodeBase::GetPublicDmFeatureValue_Helper(DEVMODEW* pDm, DWORD dwFeature, bool fAsValueEnum,
                                                    DWORD* pdwFound) {
  if (pdwFound != nullptr) *pdwFound = 1;
  const PublicField* field = FindPublicField(dwFeature);
  const bool fResolution = dwFeature == FEAT_MS_RESOLUTION;
  if (field == nullptr && !fResolution) {
    // Passing pdwFound makes this a quiet probe for unknown features; without it they are
    // reported. A field beyond dmSize is reported in both cases.
    if (pdwFound != nullptr) {
      *pdwFound = 0;
    } else {
      Q_ASSERT(false, u"Feature, '%s' (%u as an int), is not a supported Public or Microsoft Private Devmode feature.",
               GetMsFeatureName(dwFeature), dwFeature);
    }
    return 0;
  }
  // field is null at this point only for the resolution, which is why that case is tested before
  // field is used.
  const std::size_t end = fResolution ? RESOLUTION_END : field->offset + field->width;
  if (!FitsInDevmode(pDm, end)) {
    if (pdwFound != nullptr) *pdwFound = 0;
    Q_ASSERT(FitsInDevmode(pDm, end),
             u"Feature, '%s' (%u as an int), lies beyond the public devmode's size and is taken as absent.",
             GetMsFeatureName(dwFeature), dwFeature);
    return 0;
  }
  DWORD value;
  if (fResolution) {
    // The WORD casts stop sign extension: a negative dmYResolution would otherwise fill the upper
    // half and wipe out dmPrintQuality. 1200 by 600 packs to 0x04B00258, the form that the
    // resolution tables use.
    value = (static_cast<DWORD>(static_cast<WORD>(pDm->dmPrintQuality)) << 16) |
            static_cast<DWORD>(static_cast<WORD>(pDm->dmYResolution));
  } else {
    value = ReadField(pDm, *field);
  }
  return fAsValueEnum ? GetValueEnumFromMsDmValue_Helper(dwFeature, value) : value;
}

void MsDevmodeBase::SetPublicDmFeatureValue_Helper(DEVMODEW* pDm, DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) {
  // Translation comes before any write, so a value number without a row throws and leaves the
  // devmode as it was.
  if (fAsValueEnum) dwValue = GetMsDmValueFromValueEnum_Helper(dwFeature, dwValue);
  // On PCL5 and PCL6 a scale is dropped without a report.
  if (dwFeature == FEAT_MS_SCALE && (m_ullPdlBits & (MS_DRIVER_PDL_PCL5 | MS_DRIVER_PDL_PCL6)) != 0) return;

  const PublicField* field = FindPublicField(dwFeature);
  const bool fResolution = dwFeature == FEAT_MS_RESOLUTION;
  if (!fResolution && (field == nullptr || field->dwFieldBit == 0)) {
    Q_UNREACHABLE(u"Feature, '%s' (%u as an int), could not be set because it is not a supported Public or Microsoft "
                  u"Private Devmode feature in this scenario.",
                  GetMsFeatureName(dwFeature), dwFeature);
    return;
  }
  const std::size_t end = fResolution ? RESOLUTION_END : field->offset + field->width;
  if (!Q_ASSERT(FitsInDevmode(pDm, end),
                u"Feature, '%s' (%u as an int), lies beyond the public devmode's size and is not written.",
                GetMsFeatureName(dwFeature), dwFeature)) {
    return;
  }
  if (fResolution) {
    // Undoes the packing of the getter: 0x04B00258 gives 1200 and 600. Both field bits are set
    // together, since the two members form one setting.
    pDm->dmPrintQuality = static_cast<SHORT>(dwValue >> 16);
    pDm->dmYResolution = static_cast<SHORT>(dwValue & 0xFFFF);
    pDm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    return;
  }
  WriteField(pDm, *field, dwValue);
  // dmFields tells readers of a devmode which members are in use, so a value written without its
  // bit could be ignored.
  pDm->dmFields |= field->dwFieldBit;
}

const MsValueRow* MsDevmodeBase::GetDmValueTable_Helper(DWORD dwFeature) {
  const MsFeatureRow* row = FindFeatureRow(dwFeature);
  if (row == nullptr) {
    Q_THROW(ExceptionMicrosoftFeatureNotFound,
            u"Feature, '%s' (%u as an int), is not a supported Public or Microsoft Private Devmode feature.",
            GetMsFeatureName(dwFeature), dwFeature);
  }
  return row->pValues;
}

// The table lookup comes first, so a feature without a row throws even when the keyword is null
// too. An integer feature has no rows to search and ends in the mapping exception.
DWORD MsDevmodeBase::GetFeatureValueFromIPrintCoreHelperValue_Helper(DWORD dwFeature, const char* pszKeyword,
                                                                     int iColumn) {
  const MsValueRow* table = GetDmValueTable_Helper(dwFeature);
  if (pszKeyword == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer,
            u"pValue passed to GetFeatureValueFromIPrintCoreHelperValue_Helper() is NULL");
  }
  for (const MsValueRow* row = table; row != nullptr && row->pszName != nullptr; ++row) {
    if (row->pszKeyword != nullptr && MsKeywordsEqual(row->pszKeyword, pszKeyword)) {
      return iColumn == COLUMN_VALUE_ENUM ? row->dwValueEnum : static_cast<DWORD>(row->lMsValue);
    }
  }
  Q_THROW(ExceptionMicrosoftDevmodeValueMappingFailed, u"GetFeatureValueFromIPrintCoreHelperValue_Helper() failed for %s, %s",
          GetMsFeatureName(dwFeature), pszKeyword);
}

// The result points at the static table's text and must not be freed. It is null when the matching
// row has no keyword, as with the color mode, so a null result does not mean that the search
// failed.
const char* MsDevmodeBase::GetIPrintCoreHelperValueFromFeatureValue_Helper(DWORD dwFeature, DWORD dwValue,
                                                                          int iColumn) {
  const MsValueRow* table = GetDmValueTable_Helper(dwFeature);
  for (const MsValueRow* row = table; row != nullptr && row->pszName != nullptr; ++row) {
    const DWORD rowValue = iColumn == COLUMN_VALUE_ENUM ? row->dwValueEnum : static_cast<DWORD>(row->lMsValue);
    if (rowValue == dwValue) return row->pszKeyword;
  }
  Q_THROW(ExceptionMicrosoftDevmodeValueMappingFailed,
          u"GetIPrintCoreHelperValueFromFeatureValue() failed for Feature: %s, Value: %u (as int)",
          GetMsFeatureName(dwFeature), dwValue);
}

// Reading is lenient because a devmode may hold values that the table does not list. A
// dmOrientation of 7, for example, is logged and answered as 5010, the first row's number.
DWORD MsDevmodeBase::GetValueEnumFromMsDmValue_Helper(DWORD dwFeature, DWORD dwMsValue) {
  const MsValueRow* table = GetDmValueTable_Helper(dwFeature);
  if (table == nullptr) return dwMsValue;
  for (const MsValueRow* row = table; row->pszName != nullptr; ++row) {
    if (static_cast<DWORD>(row->lMsValue) == dwMsValue) return row->dwValueEnum;
  }
  Q_TRACE(DebugMessageCategory::INFO,
          u"GetValueEnumFromMsDmValue_Helper() failed for Feature: %s, Value: %u (as int), returning default ValueEnum "
          u"to allow graceful recovery.",
          GetMsFeatureName(dwFeature), dwMsValue);
  return table[0].dwValueEnum;
}

// Unlike the opposite direction there is no fallback: an unlisted number throws, so that no
// substitute value reaches the devmode.
DWORD MsDevmodeBase::GetMsDmValueFromValueEnum_Helper(DWORD dwFeature, DWORD dwValueEnum) {
  const MsValueRow* table = GetDmValueTable_Helper(dwFeature);
  if (table == nullptr) return dwValueEnum;
  for (const MsValueRow* row = table; row->pszName != nullptr; ++row) {
    if (row->dwValueEnum == dwValueEnum) return static_cast<DWORD>(row->lMsValue);
  }
  Q_THROW(ExceptionMicrosoftDevmodeValueMappingFailed,
          u"GetMsDmValueValueFromValueEnum_Helper() failed for Feature: %s, Value: %u (as int)",
          GetMsFeatureName(dwFeature), dwValueEnum);
}
