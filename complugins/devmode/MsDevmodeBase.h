// MsDevmodeBase: the common base of the two ways the plug-in reaches the
// Windows side of a job's settings (through the core driver's
// IPrintCoreHelper, or at known offsets of its private devmode part).
//
// It holds the printer, the public devmode, the driver's capability bits and
// the vector of MS features that exist on this driver, reads and writes the
// MS features that live in the public DEVMODEW, translates between devmode
// values, data-model value numbers and core-driver keywords through the
// value tables, and answers each feature's default.
//
// Public devmode fields that lie beyond the devmode's dmSize (an older or
// smaller devmode) count as absent: they are neither read nor written, and
// the attempt is reported as a failed assertion.
#pragma once

#include <vector>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "outside/Brannel/CQString.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class MsDevmodeBase {
 public:
  static constexpr int COLUMN_MS_VALUE = 0;
  static constexpr int COLUMN_VALUE_ENUM = 1;

  MsDevmodeBase(HANDLE hPrinter, DEVMODEW* pDm);
  MsDevmodeBase(const MsDevmodeBase&) = delete;
  MsDevmodeBase& operator=(const MsDevmodeBase&) = delete;
  virtual ~MsDevmodeBase();

  // Rebinds the public devmode; the feature vector stays.
  virtual void Reinitialize(DEVMODEW* pDm);
  // The feature's current value: the devmode's value, or the data model's
  // value number when fAsValueEnum is set.
  virtual DWORD GetMsFeatureValue(DWORD dwFeature, bool fAsValueEnum) = 0;
  // The first row of the feature's value table: column 0 the MS value,
  // column 1 the value number. A feature not in the vector answers 0 with
  // fFound false; a feature without a value table throws
  // ExceptionMicrosoftFeatureNotFound.
  virtual DWORD GetMsOptionFeatureDefaultValue(DWORD dwFeature, int iColumn, bool& fFound);
  virtual DWORD GetMsOptionFeatureDefaultValueAsMsValue(DWORD dwFeature, bool& fFound);
  virtual DWORD GetMsOptionFeatureDefaultValueAsValueEnum(DWORD dwFeature, bool& fFound);
  virtual void SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) = 0;
  virtual bool IsMsFeatureSupported(DWORD dwFeature) = 0;
  // Called once by the feature manager's factory after construction.
  virtual void OnCreatedByFeatureManager();

  // The MS features of the public DEVMODEW (3 to 18). The getter sets
  // *pdwFound (when given) to 1 for a feature it reads and to 0 otherwise.
  DWORD GetPublicDmFeatureValue_Helper(DEVMODEW* pDm, DWORD dwFeature, bool fAsValueEnum, DWORD* pdwFound);
  void SetPublicDmFeatureValue_Helper(DEVMODEW* pDm, DWORD dwFeature, DWORD dwValue, bool fAsValueEnum);

  // The feature's value table, null for an integer feature. Throws
  // ExceptionMicrosoftFeatureNotFound for a feature not in the vector.
  const MsValueRow* GetDmValueTable_Helper(DWORD dwFeature);
  // The name of the feature's first vector row, or "(unrecognized feature)".
  CQString GetMsFeatureName(DWORD dwFeature) const;

  // Translations through the feature's value table (first match wins).
  // Keywords compare without case.
  DWORD GetFeatureValueFromIPrintCoreHelperValue_Helper(DWORD dwFeature, const char* pszKeyword, int iColumn);
  const char* GetIPrintCoreHelperValueFromFeatureValue_Helper(DWORD dwFeature, DWORD dwValue, int iColumn);
  // An unknown devmode value falls back to the table's first value number.
  DWORD GetValueEnumFromMsDmValue_Helper(DWORD dwFeature, DWORD dwMsValue);
  DWORD GetMsDmValueFromValueEnum_Helper(DWORD dwFeature, DWORD dwValueEnum);

  // Builds the feature vector for this driver (by the construction).
  void InitializeVectorOfFeatures();
  // Removes the features that cannot be set on this driver; the derived
  // constructors call it once IsMsFeatureSupported works.
  void ValidateVectorOfFeaturesBeforeAddingToDataModel();

  HANDLE GetPrinterHandle() const { return m_hPrinter; }
  DEVMODEW* GetDevmode() const { return m_pDm; }
  ULONGLONG GetPdlBits() const { return m_ullPdlBits; }
  ULONGLONG GetClassBits() const { return m_ullClassBits; }
  ULONGLONG GetKindBits() const { return m_ullKindBits; }
  bool IsPostScriptCore() const { return m_fPostScriptCore; }
  const std::vector<MsFeatureRow>& GetVectorOfFeatures() const { return m_vecFeatures; }

  // The first vector row of the feature, or null.
  const MsFeatureRow* FindFeatureRow(DWORD dwFeature) const;
  // Whether the vector-building rule takes this static row for this driver
  // (its PDL and class bits).
  bool IsRowForThisDriver(const MsFeatureRow& row) const;

 protected:

  HANDLE m_hPrinter;
  DEVMODEW* m_pDm;
  ULONGLONG m_ullPdlBits = 0;
  ULONGLONG m_ullClassBits = 0;
  ULONGLONG m_ullKindBits = 0;
  bool m_fPostScriptCore = false;
  std::vector<MsFeatureRow> m_vecFeatures;
};

// Terminates the device and form names of a devmode large enough to hold
// them (names from outside are not trusted to be terminated).
void TerminatePublicDevmodeNames(DEVMODEW* pDm);
// ASCII comparison without case; null equals only null.
bool MsKeywordsEqual(const char* a, const char* b);
