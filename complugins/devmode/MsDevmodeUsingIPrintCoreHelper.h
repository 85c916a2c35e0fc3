// MsDevmodeUsingIPrintCoreHelper: devmode access through the core driver's
// IPrintCoreHelper. Features that the public devmode holds (3 to 18) are read
// there; features with a core-driver keyword are written through the core
// driver (SetOptions) and the others read through it (GetOption), by the
// feature's keyword and the option keywords of its value table.
//
// Every call of the core driver is made inside a guard that puts the public
// devmode's paper fields (form name, paper size, width, length and their
// dmFields bits) back as they were, whatever the core driver did to them.
#pragma once

#include "complugins/devmode/MsDevmodeBase.h"
#include "platform/Devmode.h"
#include "platform/PrintCoreHelper.h"
#include "platform/WinTypes.h"

class MsDevmodeUsingIPrintCoreHelper : public MsDevmodeBase {
 public:
  // Features 3 to 18 are read from the public devmode first.
  static constexpr DWORD ACCESS_MODE_PUBLIC_FIRST = 3;
  // dmFields bits of the paper fields the guard keeps.
  static constexpr DWORD PAPER_FIELD_BITS = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;

  // pOptionsDevmode is the devmode handed to the core driver; null lets the
  // driver work on its own current devmode.
  MsDevmodeUsingIPrintCoreHelper(HANDLE hPrinter, IPrintCoreHelper* pPrintCoreHelper, DEVMODEW* pOptionsDevmode,
                                 DEVMODEW* pPublicDevmode);
  ~MsDevmodeUsingIPrintCoreHelper() override;

  void Reinitialize(DEVMODEW* pDm) override;
  DWORD GetMsFeatureValue(DWORD dwFeature, bool fAsValueEnum) override;
  void SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) override;
  bool IsMsFeatureSupported(DWORD dwFeature) override;

  void SavePublicDevmodePaperFields();
  void RestorePublicDevmodePaperFields();

  DWORD GetAccessMode() const { return m_dwAccessMode; }
  DWORD GetPaperGuardDepth() const { return m_dwPaperGuardDepth; }

 private:
  // The core driver's feature keyword of a feature in the vector, or null.
  const char* GetCoreDriverKeyword(DWORD dwFeature) const;
  // The same, falling back to the static table's row for this driver.
  const char* GetCoreDriverKeywordForSupportQuery(DWORD dwFeature) const;
  DWORD GetOptionsDevmodeSize() const;
  HRESULT GetOptionGuarded(const char* pszFeature, LPCSTR* ppszOption);
  HRESULT SetOptionGuarded(const char* pszFeature, const char* pszOption, DWORD* pcPairsWritten);

  IPrintCoreHelper* m_pPrintCoreHelper;
  DEVMODEW* m_pOptionsDevmode;
  DWORD m_dwAccessMode = ACCESS_MODE_PUBLIC_FIRST;
  DWORD m_dwPaperGuardDepth = 0;
  SHORT m_sSavedPaperSize = 0;
  SHORT m_sSavedPaperWidth = 0;
  SHORT m_sSavedPaperLength = 0;
  WCHAR m_szSavedFormName[CCHFORMNAME] = {};
  DWORD m_dwSavedPaperFields = 0;
};
