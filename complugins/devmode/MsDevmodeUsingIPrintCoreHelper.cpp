/*
 * Moves settings between the data model and a devmode by keyword, with the core driver doing the
 * actual storage. A read tries the public devmode first, then asks the core driver for the current
 * option keyword and looks that up in the feature's value table, falling back to the table's
 * default. A write goes the other way, from value to option keyword to one feature and option
 * pair. Features without a keyword touch the public devmode alone. The calls to the core driver
 * share the saved paper fields and a depth count, so each save must be matched by one restore.
 */
#include "complugins/devmode/MsDevmodeUsingIPrintCoreHelper.h"

#include <cstring>

#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

// A null pointer and a zero-length string count alike as no keyword, so callers need a single
// test.
bool IsEmptyKeyword(const char* keyword) { return keyword == nullptr || keyword[0] == 0; }

// A bounded copy of a form name: at most CCHFORMNAME - 1 characters and the
// terminator; a longer name is cut.
void CopyFormName(WCHAR (&to)[CCHFORMNAME], const WCHAR (&from)[CCHFORMNAME]) {
  // The index outlives the loop because the terminator goes where copying stopped. With
  // CCHFORMNAME at 32, an unterminated source gives 31 characters and a terminator at index 31.
  int i = 0;
  for (; i < CCHFORMNAME - 1 && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

// Brackets a call of the core driver with the paper-field guard.
class PaperFieldGuard {
 public:
  explicit PaperFieldGuard(MsDevmodeUsingIPrintCoreHelper& owner) : m_owner(owner) {
    m_owner.SavePublicDevmodePaperFields();
  }
  // Runs after the return value of the guarded call has been computed, and also when an exception
  // leaves the scope.
  ~PaperFieldGuard() { m_owner.RestorePublicDevmodePaperFields(); }
  // A copy would restore a second time and lower the depth twice for one save.
  PaperFieldGuard(const PaperFieldGuard&) = delete;
  PaperFieldGuard& operator=(const PaperFieldGuard&) = delete;

 private:
  MsDevmodeUsingIPrintCoreHelper& m_owner;
};

}  // namespace

MsDevmodeUsingIPrintCoreHelper::MsDevmodeUsingIPrintCoreHelper(HANDLE hPrinter, IPrintCoreHelper* pPrintCoreHelper,
                                                               DEVMODEW* pOptionsDevmode, DEVMODEW* pPublicDevmode)
    : MsDevmodeBase(hPrinter, pPublicDevmode), m_pPrintCoreHelper(pPrintCoreHelper), m_pOptionsDevmode(pOptionsDevmode) {
  // Done in this constructor's body because only now are both pointers set and do virtual calls
  // reach this class's overrides.
  ValidateVectorOfFeaturesBeforeAddingToDataModel();
}

MsDevmodeUsingIPrintCoreHelper::~MsDevmodeUsingIPrintCoreHelper() = default;

void MsDevmodeUsingIPrintCoreHelper::Reinitialize(DEVMODEW* pDm) {
  MsDevmodeBase::Reinitialize(pDm);
  // Null is a mode of its own, the driver's current devmode, and so survives a change of devmode.
  // A non-null pointer must follow the new one, or later calls would work on the old structure.
  if (m_pOptionsDevmode != nullptr) m_pOptionsDevmode = pDm;
}

const char* MsDevmodeUsingIPrintCoreHelper::GetCoreDriverKeyword(DWORD dwFeature) const {
  const MsFeatureRow* row = FindFeatureRow(dwFeature);
  if (row == nullptr) return nullptr;
  // A PPD core driver takes this keyword in place of the row's own, but only when the vector has a
  // row for orientation.
  if (dwFeature == FEAT_MS_ORIENTATION && (m_ullKindBits & MS_DRIVER_KIND_PPD_CORE) != 0) return "PageOrientation";
  return row->pszKeyword;
}

const char* MsDevmodeUsingIPrintCoreHelper::GetCoreDriverKeywordForSupportQuery(DWORD dwFeature) const {
  const char* keyword = GetCoreDriverKeyword(dwFeature);
  if (!IsEmptyKeyword(keyword)) return keyword;
  // Also a row that was removed from the vector before the data model saw it.
  for (const MsFeatureRow* row = g_aMsFeatureTable; row->dwFeature != 0; ++row) {
    // The first matching row for this driver decides, even if its keyword is null; the caller then
    // treats the feature as having no keyword.
    if (row->dwFeature == dwFeature && IsRowForThisDriver(*row)) return row->pszKeyword;
  }
  return keyword;
}

DWORD MsDevmodeUsingIPrintCoreHelper::GetOptionsDevmodeSize() const {
  if (m_pOptionsDevmode == nullptr || m_pOptionsDevmode->dmSize == 0) return 0;
  // Public and private parts together, for example 220 + 1000 = 1220. The sum of two 16-bit sizes
  // can exceed 65535, hence the wider type.
  return static_cast<DWORD>(m_pOptionsDevmode->dmSize) + m_pOptionsDevmode->dmDriverExtra;
}

void MsDevmodeUsingIPrintCoreHelper::SavePublicDevmodePaperFields() {
  if (m_pDm == nullptr) return;
  // Only the outermost save captures. At depth 2 the core driver may already have changed the
  // fields, and a second capture would replace the good values.
  if (++m_dwPaperGuardDepth != 1) return;
  CopyFormName(m_szSavedFormName, m_pDm->dmFormName);
  m_sSavedPaperSize = m_pDm->dmPaperSize;
  m_sSavedPaperWidth = m_pDm->dmPaperWidth;
  m_sSavedPaperLength = m_pDm->dmPaperLength;
  m_dwSavedPaperFields = m_pDm->dmFields & PAPER_FIELD_BITS;
}

// Needs an earlier save: the saved members are written back unconditionally and the unsigned depth
// is not tested for zero.
void MsDevmodeUsingIPrintCoreHelper::RestorePublicDevmodePaperFields() {
  if (m_pDm == nullptr) return;
  // The copy stops at the terminator, so without clearing, the tail of a longer name left by the
  // core driver would stay behind it.
  std::memset(m_pDm->dmFormName, 0, sizeof m_pDm->dmFormName);
  CopyFormName(m_pDm->dmFormName, m_szSavedFormName);
  m_pDm->dmPaperSize = m_sSavedPaperSize;
  m_pDm->dmPaperWidth = m_sSavedPaperWidth;
  m_pDm->dmPaperLength = m_sSavedPaperLength;
  // Only the four paper bits go back; other changes by the core driver stay. With 0x2 saved and
  // 0x1000D found, the mask 0x1000E leaves 0x1, and the result is 0x3.
  m_pDm->dmFields = (m_pDm->dmFields & ~PAPER_FIELD_BITS) | m_dwSavedPaperFields;
  --m_dwPaperGuardDepth;
}

HRESULT MsDevmodeUsingIPrintCoreHelper::GetOptionGuarded(const char* pszFeature, LPCSTR* ppszOption) {
  *ppszOption = nullptr;
  if (m_pPrintCoreHelper == nullptr) return E_POINTER;
  PaperFieldGuard guard(*this);
  return m_pPrintCoreHelper->GetOption(m_pOptionsDevmode, GetOptionsDevmodeSize(), pszFeature, ppszOption);
}

HRESULT MsDevmodeUsingIPrintCoreHelper::SetOptionGuarded(const char* pszFeature, const char* pszOption,
                                                         DWORD* pcPairsWritten) {
  *pcPairsWritten = 0;
  if (m_pPrintCoreHelper == nullptr) return E_POINTER;
  const PRINT_FEATURE_OPTION pair{pszFeature, pszOption};
  DWORD dwResult = 0;
  PaperFieldGuard guard(*this);
  // One pair is passed, so the count written tells the caller whether this very option was stored.
  return m_pPrintCoreHelper->SetOptions(m_pOptionsDevmode, GetOptionsDevmodeSize(), TRUE, &pair, 1, pcPairsWritten,
                                        &dwResult);
}

DWORD MsDevmodeUsingIPrintCoreHelper::GetMsFeatureValue(DWORD dwFeature, bool fAsValueEnum) {
  if (m_dwAccessMode == ACCESS_MODE_PUBLIC_FIRST) {
    DWORD dwFound = 0;
    const DWORD value = GetPublicDmFeatureValue_Helper(m_pDm, dwFeature, fAsValueEnum, &dwFound);
    // The found flag decides, not the value, since 0 can be a real setting.
    if (dwFound != 0) return value;
  }
  const char* keyword = GetCoreDriverKeyword(dwFeature);
  if (IsEmptyKeyword(keyword)) return GetPublicDmFeatureValue_Helper(m_pDm, dwFeature, fAsValueEnum, nullptr);

  LPCSTR option = nullptr;
  const HRESULT hr = GetOptionGuarded(keyword, &option);
  // Translated outside the guard, so that an exception never leaves the
  // paper fields captured.
  if (SUCCEEDED(hr) && !IsEmptyKeyword(option)) {
    return GetFeatureValueFromIPrintCoreHelperValue_Helper(
        dwFeature, option, fAsValueEnum ? COLUMN_VALUE_ENUM : COLUMN_MS_VALUE);
  }

  bool fFound = false;
  // Reached when the call failed or gave no option. A success with an empty option returns the
  // default without an assertion.
  const DWORD dwDefault =
      GetMsOptionFeatureDefaultValue(dwFeature, fAsValueEnum ? COLUMN_VALUE_ENUM : COLUMN_MS_VALUE, fFound);
  if (MsKeywordsEqual(keyword, "%TTDownloadFormat")) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"IPrintCoreHelper GetOption() failed for %%TTDownloadFormat. Private devmode TTDownloadFormat may not be "
            u"in the devmode being used. Returning default, ValueEnum=%u.",
            dwDefault);
  } else if (FAILED(hr)) {
    Q_ASSERT((((HRESULT)(hr)) >= 0), u"IPrintCoreHelper GetOption() failed for %s, returning ValueEnum=%u, Supported = %s.",
             keyword, dwDefault, fFound ? u"true" : u"false");
  }
  return dwDefault;
}

void MsDevmodeUsingIPrintCoreHelper::SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) {
  const char* keyword = GetCoreDriverKeyword(dwFeature);
  if (IsEmptyKeyword(keyword)) {
    SetPublicDmFeatureValue_Helper(m_pDm, dwFeature, dwValue, fAsValueEnum);
    return;
  }
  // N-up and booklet share one keyword: leave the core driver alone when the
  // feature already has the value, so one does not undo the other.
  if ((dwFeature == FEAT_MS_INTERNAL_NUP || dwFeature == FEAT_MS_INTERNAL_BOOKLET) &&
      GetMsFeatureValue(dwFeature, fAsValueEnum) == dwValue) {
    return;
  }
  const char* option = GetIPrintCoreHelperValueFromFeatureValue_Helper(
      dwFeature, dwValue, fAsValueEnum ? COLUMN_VALUE_ENUM : COLUMN_MS_VALUE);

  DWORD cPairsWritten = 0;
  const HRESULT hr = SetOptionGuarded(keyword, option, &cPairsWritten);
  // Success alone is not enough: with no pair written the setting was not stored. The next test
  // accepts E_UNEXPECTED when the pair was written all the same.
  if (SUCCEEDED(hr) && cPairsWritten == 1) return;
  if (hr == E_UNEXPECTED && cPairsWritten == 1) return;
  // A failed write of either download option is dropped silently, whereas other features reach the
  // assertion below.
  if (dwFeature == FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION || dwFeature == FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION) return;

  Q_UNREACHABLE(u"Changed from an exception to an assertion on 5-OCT-17 which may permit the operation to continue "
                u"although the feature will be lost:\n\nSetOption() failed for Feature: %S, Value: %S, (Value as int: "
                u"%d), Devmode=%p, HRESULT=%X, pairs written=%u. One possible cause is calling it NULL for the devmode "
                u"pointer at a time the base driver is not accepting writes.",
                keyword, option, static_cast<LONG>(dwValue), static_cast<const void*>(m_pOptionsDevmode),
                static_cast<DWORD>(hr), cPairsWritten);
}

bool MsDevmodeUsingIPrintCoreHelper::IsMsFeatureSupported(DWORD dwFeature) {
  const char* keyword = GetCoreDriverKeywordForSupportQuery(dwFeature);
  // Without a keyword there is nothing to ask the core driver, and the feature counts as
  // supported. Otherwise support means that a current option can be read.
  if (IsEmptyKeyword(keyword)) return true;
  LPCSTR option = nullptr;
  const HRESULT hr = GetOptionGuarded(keyword, &option);
  return SUCCEEDED(hr) && !IsEmptyKeyword(option);
}
