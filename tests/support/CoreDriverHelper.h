// A core driver's IPrintCoreHelper of the tests' own: it keeps the options
// of each devmode it is handed (a null devmode stands for the driver's own
// current devmode), logs every call, can fail on purpose, and can rewrite a
// public devmode's paper fields during its calls, as real core drivers may
// when they apply an option.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Devmode.h"
#include "platform/PrintCoreHelper.h"

namespace testsupport {

class CoreDriverHelper final : public IPrintCoreHelper {
 public:
  struct Call {
    bool fSet = false;
    const DEVMODEW* pDevmode = nullptr;
    DWORD cbSize = 0;
    std::string feature;
    std::string option;  // the option asked to set; empty for GetOption
    BOOL bResolveConflicts = FALSE;
    DWORD cPairs = 0;
  };

  CoreDriverHelper() = default;
  CoreDriverHelper(const CoreDriverHelper&) = delete;
  CoreDriverHelper& operator=(const CoreDriverHelper&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE GetOption(const DEVMODEW* pDevmode, DWORD cbSize, LPCSTR pszFeatureRequested,
                                      LPCSTR* ppszOption) override;
  HRESULT STDMETHODCALLTYPE SetOptions(DEVMODEW* pDevmode, DWORD cbSize, BOOL bResolveConflicts,
                                       const PRINT_FEATURE_OPTION* pFOPairs, DWORD cPairs, DWORD* pcPairsWritten,
                                       DWORD* pdwResult) override;

  // The option a devmode holds for a feature (as the driver knows it).
  void StoreOption(const DEVMODEW* pDevmode, const std::string& feature, const std::string& option);
  std::optional<std::string> StoredOption(const DEVMODEW* pDevmode, const std::string& feature) const;

  // GetOption of this feature answers hr (and no option).
  void FailGetOption(const std::string& feature, HRESULT hr);
  // GetOption of this feature succeeds with an empty option keyword.
  void AnswerEmptyOption(const std::string& feature);
  // Every later SetOptions answers hr and reports pairsWritten pairs,
  // storing nothing.
  void FailSetOptions(HRESULT hr, DWORD pairsWritten);

  // During every later call, the paper fields of pPublicDevmode are
  // overwritten with these values.
  void RewritePaperFieldsDuringCalls(DEVMODEW* pPublicDevmode, SHORT paperSize, SHORT paperWidth,
                                     SHORT paperLength, const std::u16string& formName, DWORD paperFieldBits);

  // Every call so far, in order; the number of sets (or gets); forgetting them.
  const std::vector<Call>& Calls() const { return m_calls; }
  size_t CountCalls(bool fSet) const;
  void ClearCalls() { m_calls.clear(); }

 private:
  void RewritePaperFields();

  std::map<const DEVMODEW*, std::map<std::string, std::string>> m_options;
  std::map<std::string, HRESULT> m_getFailures;
  std::map<std::string, bool> m_emptyAnswers;
  std::optional<std::pair<HRESULT, DWORD>> m_setFailure;
  std::vector<Call> m_calls;

  DEVMODEW* m_pRewriteTarget = nullptr;
  SHORT m_paperSize = 0;
  SHORT m_paperWidth = 0;
  SHORT m_paperLength = 0;
  std::u16string m_formName;
  DWORD m_paperFieldBits = 0;
};

}  // namespace testsupport
