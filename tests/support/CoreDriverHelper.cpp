/*
 * Stands in for a core driver by keeping options in a map keyed first by devmode address, then by
 * feature name. GetOption and SetOptions follow the same course: log the call, rewrite the paper
 * fields if a target is set, then apply a planned failure or use the stored options. Since the log
 * and the rewrite come first, calls that fail leave both traces too. StoreOption and StoredOption
 * reach the same map without being logged.
 */
#include "tests/support/CoreDriverHelper.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

HRESULT CoreDriverHelper::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  // Hands out the pointer without counting a reference, as AddRef and Release do nothing here: the
  // test owns the object and must keep it alive while it is in use.
  if (riid == IID_IUnknown || riid == platform::IidOf<IPrintCoreHelper>()) {
    *ppvObject = static_cast<IPrintCoreHelper*>(this);
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

HRESULT CoreDriverHelper::GetOption(const DEVMODEW* pDevmode, DWORD cbSize, LPCSTR pszFeatureRequested,
                                    LPCSTR* ppszOption) {
  const std::string feature = pszFeatureRequested != nullptr ? pszFeatureRequested : "";
  m_calls.push_back({false, pDevmode, cbSize, feature, std::string(), FALSE, 0});
  RewritePaperFields();
  if (ppszOption == nullptr) return E_POINTER;
  *ppszOption = nullptr;
  // Planned answers come before stored options, and a failure before an empty answer if a feature
  // has both.
  if (auto failure = m_getFailures.find(feature); failure != m_getFailures.end()) return failure->second;
  if (m_emptyAnswers.count(feature) != 0) {
    *ppszOption = "";
    return S_OK;
  }
  // The lookup is by address, so a copy of a devmode holds no options until some are set for it.
  auto options = m_options.find(pDevmode);
  if (options == m_options.end()) return E_INVALIDARG;
  auto option = options->second.find(feature);
  if (option == options->second.end()) return E_INVALIDARG;
  *ppszOption = option->second.c_str();
  return S_OK;
}

HRESULT CoreDriverHelper::SetOptions(DEVMODEW* pDevmode, DWORD cbSize, BOOL bResolveConflicts,
                                     const PRINT_FEATURE_OPTION* pFOPairs, DWORD cPairs, DWORD* pcPairsWritten,
                                     DWORD* pdwResult) {
  // One log entry is made for each pair: a call with 3 pairs adds 3 entries, each with cPairs 3,
  // and a call with none adds nothing.
  for (DWORD i = 0; i < cPairs; ++i) {
    m_calls.push_back({true, pDevmode, cbSize, pFOPairs[i].pszFeature != nullptr ? pFOPairs[i].pszFeature : "",
                       pFOPairs[i].pszOption != nullptr ? pFOPairs[i].pszOption : "", bResolveConflicts, cPairs});
  }
  RewritePaperFields();
  if (pdwResult != nullptr) *pdwResult = SETOPTIONS_RESULT_NO_CONFLICT;
  if (m_setFailure) {
    // The count reported is the one the test chose, whatever cPairs was; no pair is stored.
    if (pcPairsWritten != nullptr) *pcPairsWritten = m_setFailure->second;
    return m_setFailure->first;
  }
  for (DWORD i = 0; i < cPairs; ++i) {
    // A pair without a feature or an option is skipped here, yet still counted as written below.
    if (pFOPairs[i].pszFeature != nullptr && pFOPairs[i].pszOption != nullptr) {
      m_options[pDevmode][pFOPairs[i].pszFeature] = pFOPairs[i].pszOption;
    }
  }
  if (pcPairsWritten != nullptr) *pcPairsWritten = cPairs;
  return S_OK;
}

void CoreDriverHelper::StoreOption(const DEVMODEW* pDevmode, const std::string& feature, const std::string& option) {
  m_options[pDevmode][feature] = option;
}

std::optional<std::string> CoreDriverHelper::StoredOption(const DEVMODEW* pDevmode, const std::string& feature) const {
  auto options = m_options.find(pDevmode);
  if (options == m_options.end()) return std::nullopt;
  auto option = options->second.find(feature);
  if (option == options->second.end()) return std::nullopt;
  return option->second;
}

void CoreDriverHelper::FailGetOption(const std::string& feature, HRESULT hr) { m_getFailures[feature] = hr; }

void CoreDriverHelper::AnswerEmptyOption(const std::string& feature) { m_emptyAnswers[feature] = true; }

void CoreDriverHelper::FailSetOptions(HRESULT hr, DWORD pairsWritten) { m_setFailure = std::make_pair(hr, pairsWritten); }

void CoreDriverHelper::RewritePaperFieldsDuringCalls(DEVMODEW* pPublicDevmode, SHORT paperSize, SHORT paperWidth,
                                                     SHORT paperLength, const std::u16string& formName,
                                                     DWORD paperFieldBits) {
  // Only the pointer is kept, so the devmode must outlive the later calls; a null pointer turns
  // the rewriting off.
  m_pRewriteTarget = pPublicDevmode;
  m_paperSize = paperSize;
  m_paperWidth = paperWidth;
  m_paperLength = paperLength;
  m_formName = formName;
  m_paperFieldBits = paperFieldBits;
}

void CoreDriverHelper::RewritePaperFields() {
  if (m_pRewriteTarget == nullptr) return;
  m_pRewriteTarget->dmPaperSize = m_paperSize;
  m_pRewriteTarget->dmPaperWidth = m_paperWidth;
  m_pRewriteTarget->dmPaperLength = m_paperLength;
  // Clearing the whole field first leaves no tail of a longer earlier name behind a shorter one.
  std::memset(m_pRewriteTarget->dmFormName, 0, sizeof m_pRewriteTarget->dmFormName);
  const size_t length = std::min<size_t>(m_formName.size(), CCHFORMNAME);  // may fill the field without a terminator
  std::memcpy(m_pRewriteTarget->dmFormName, m_formName.data(), length * sizeof(WCHAR));
  constexpr DWORD PAPER_BITS = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
  // Paper bits are replaced and the others kept: with DM_PAPERSIZE alone asked for, an earlier
  // DM_FORMNAME goes, while a bit such as DM_COPIES stays.
  m_pRewriteTarget->dmFields = (m_pRewriteTarget->dmFields & ~PAPER_BITS) | (m_paperFieldBits & PAPER_BITS);
}

size_t CoreDriverHelper::CountCalls(bool fSet) const {
  // Counts log entries, so a SetOptions call weighs as many as its pairs.
  return static_cast<size_t>(std::count_if(m_calls.begin(), m_calls.end(), [fSet](const Call& call) { return call.fSet == fSet; }));
}

}  // namespace testsupport
