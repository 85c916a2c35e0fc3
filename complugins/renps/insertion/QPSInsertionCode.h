// QPSInsertionCode: the generator object of the insertion generators. For
// every PostScript injection call the command dispatcher builds one on its
// stack, calls Initialize, which takes a snapshot of the job's settings,
// then GeneratePSStrings, which runs the one generator of the printer's
// controller family, and destroys it. Generators never write to the stream:
// they add or update records of the PDEV's insertion list
// (QPdlInsertionData), which the dispatcher writes at the injection points.
//
// The record builders, markers and product-data commands
// (QPSInsertionCodeRecords.cpp), the family dispatch
// (QPSInsertionCodeDispatch.cpp) and the PJL job header with the job
// passcode (QPSInsertionCodeJobHeader.cpp) are members; the family
// generators are filled in by their own areas and add nothing until then.
//
// Outside text (names, passcodes, product-data commands) reaches the
// records only through the guards of complugins/streamtext; a passcode that
// cannot be sent refuses the whole job (complugins/passcode).
//
// Everything runs on the driver's calling thread; no lock is taken.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/insertion/PdlInsertion.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class Dimension;
class MsFeatureManager;
class ProductData;
class QDevmode;
class QOemPdevPs;
class QPdlInsertionData;
class WorkflowBase;

// One record of the printer's paper database: the capability cache's paper
// record (paper id, second id, width and length in tenths of a millimetre,
// value id, reserved, page-size kind, form name).
using FormsInfoRec = capabilities::PaperCapsRecord;

// What GetCurrentPageSizeInfo works out: the page size of the data model
// (the paper-size override of the job) and the paper of the public
// DEVMODE, each as a paper-database record with its not-found flag (the
// paper database has no record of it: the page goes out as a custom size)
// and its Adobe name ("Unknown" when the page-size dictionary does not know
// it either).
struct CurrentPageSizeInfo {
  // The job is scaled to an output paper size (feature 751 is 9685 and the
  // override size is given).
  bool fPaperSizeOverride = false;
  FormsInfoRec dataModelRecord{};
  FormsInfoRec devmodeRecord{};
  bool fDataModelNotFound = true;
  bool fDevmodeNotFound = true;
  CQString dataModelAdobeName;
  CQString devmodeAdobeName;
  // A "%" comment line naming the output paper size when the override
  // holds; else empty.
  CQString note;

  // Whether the job's page goes out as a custom size: the data model's
  // size has no record when the override holds, else the DEVMODE's.
  bool IsCustomSize() const { return fPaperSizeOverride ? fDataModelNotFound : fDevmodeNotFound; }
};

// The one page size that GetPageSizeInfo picks of the two.
struct PageSizeInfo {
  FormsInfoRec record{};
  bool fNotFound = true;
  // The record's page-size kind is 25002 (an envelope).
  bool fEnvelope = false;
  CQString adobeName;
  CQString note;
};

// How often the page-size look-ups read the paper database and built a
// page-size dictionary in this process (the benchmark reports them per
// injection call).
struct PageSizeLookUpCounts {
  std::atomic<unsigned long> paperDatabaseReads{0};
  std::atomic<unsigned long> dictionaryBuilds{0};
};

// One row of a family generator's fallback table, searched by value id.
struct PsFallbackRow {
  LONG valueId;
  const WCHAR* featureKeyword;
  const WCHAR* optionKeyword;
  // PostScript code; may hold backslash-n for a line break and double
  // quotes, which are dropped.
  const WCHAR* code;
};

class QPSInsertionCode {
 public:
  // Value ids of the job types and families that the dispatch names.
  static constexpr DWORD VAL_UNSPECIFIED = 5001;
  static constexpr DWORD JOB_TYPE_NORMAL = 7890;
  static constexpr DWORD JOB_TYPE_SECURE = 7891;
  static constexpr DWORD JOB_TYPE_DELAYED = 7893;
  static constexpr DWORD JOB_TYPE_FAX = 7894;
  static constexpr DWORD JOB_TYPE_PROOF = 7899;
  static constexpr DWORD JOB_TYPE_SAVED = 7900;
  static constexpr DWORD FAMILY_LUMBRA = 8430;
  static constexpr DWORD FAMILY_MORVANE = 8431;
  static constexpr DWORD FAMILY_SERBIX = 8432;
  static constexpr DWORD FAMILY_TOLVAR = 8433;
  static constexpr DWORD FAMILY_HALVERN = 8434;
  static constexpr DWORD FAMILY_HALVERN_B = 11159;
  static constexpr DWORD FAMILY_HALVERN_C = 11298;
  static constexpr DWORD FAMILY_LOWEND = 11322;
  // Injection points of the PostScript driver that the generators use.
  static constexpr DWORD PSINJECT_BEGINSTREAM = 1;
  static constexpr DWORD PSINJECT_PSADOBE = 2;
  static constexpr DWORD PSINJECT_COMMENTS = 11;
  static constexpr DWORD PSINJECT_ENDPROLOG = 15;
  static constexpr DWORD PSINJECT_BEGINSETUP = 16;
  static constexpr DWORD PSINJECT_ENDSETUP = 17;
  static constexpr DWORD PSINJECT_ENDSTREAM = 20;
  static constexpr DWORD PSINJECT_BEGINPAGESETUP = 101;

  // The generators that GeneratePSStrings chooses between, by rule.
  enum class GeneratorRule {
    Kwrt = 1,
    Fallback = 2,
    Lumbra = 3,
    Morvane = 4,
    Serbix = 5,
    Tolvar = 6,
    Halvern = 7,
    Lowend = 8,
    None = 9,
  };

  explicit QPSInsertionCode(WorkflowBase* poWorkflow);
  ~QPSInsertionCode();
  QPSInsertionCode(const QPSInsertionCode&) = delete;
  QPSInsertionCode& operator=(const QPSInsertionCode&) = delete;

  // The snapshot of the job's settings (its fifteen steps in order).
  void Initialize(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode, MsFeatureManager& mapper,
                  QPdlInsertionData& list, const CQString& userName,
                  ApplicationFeatureServicesBase* poApplicationFeatureServices, bool fHostLoginName);
  // Runs the family's generator, then stores the paper fields of the
  // per-PDEV state. Always true.
  bool GeneratePSStrings(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode, MsFeatureManager& mapper,
                         QPdlInsertionData& list);
  // The rule of the dispatch table: the first that matches.
  // isQcptSupported is asked only when the first half of rule 1 holds.
  static GeneratorRule ChooseGeneratorRule(DWORD eControllerFamily, const CQString& productId, bool fJobTicketRoad,
                                           const std::function<bool()>& isQcptSupported);

  // Record builders (the text is turned into bytes in the code page, 0 the
  // ANSI code page or 65001). False, leaving the record, for an empty text
  // or one that converts to nothing.
  static bool BuildPdlInsertion(PdlInsertion& record, LONG featureId, CQString text, DWORD insertionPoint,
                                DWORD emissionMode, UINT codePage);
  // The feature block and the non-PPD feature block. Keyword, option and
  // value stand in "%%" comment lines and lose their control characters.
  static CQString FormatFeatureBlock(const CQString& keyword, const CQString& option, const CQString& code);
  static CQString FormatNonPpdFeatureBlock(const CQString& keyword, const CQString& value, const CQString& code);
  static bool GenerateJobBeginMarker(QPdlInsertionData& list, bool fPjlForm);
  static bool GenerateJobEndMarker(QPdlInsertionData& list, bool fPjlForm);
  // The product data's PostScript command of feature 144 with the value's
  // name and the qualifier (context).
  bool GetProductDataPdlCommand(DWORD valueId, const CQString& qualifier, ByteBuffer& command) const;
  // The records of a feature: the product data's command(s) when asked and
  // present (both look-ups together form one record), else the matching
  // fallback row in form 0 (a feature block) or 1 (the code alone).
  void GenerateFeatureFromProductData(LONG featureId, QDevmode& devmode, bool fAskProductData, int fallbackForm,
                                      const PsFallbackRow* rows, size_t rowCount, QPdlInsertionData& list,
                                      DWORD insertionPoint) const;
  // Two hex digits per character (streamtext::TwoDigitHex).
  static CQString ConvertToHexString(const CQString& text);
  static DWORD GetDeviceCopies(QOemPdevPs& pdev, MsFeatureManager& mapper);
  static DWORD GetJobCopies(QOemPdevPs& pdev, MsFeatureManager& mapper);
  static DWORD GetCollate(QOemPdevPs& pdev, MsFeatureManager& mapper);

  // The job passcode: feature 960, else per-PDEV item 30, else feature 965
  // (secure print) or the saved job's blob 640 read as ANSI text within its
  // stored length. True when not empty.
  bool GetJobPasscode(QOemPdevPs& pdev, QDevmode& devmode, CQString& passcode) const;
  // The PJL job header in its two forms. A passcode that cannot be sent
  // refuses the job (PasscodeRefusal.h): then no job-type line is added and
  // the answer is the refusal's failure; otherwise S_OK.
  HRESULT GeneratePJLJobHeader(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode, MsFeatureManager& mapper,
                               QPdlInsertionData& list);

  // The page size of the job (QPSInsertionCodePageSize.cpp). Neither uses
  // a field of the object: the booklet respool and the fit-to-paper handler
  // call them without one. GetCurrentPageSizeInfo reads the job devmode's
  // settings and public DEVMODE and looks both sizes up in the printer's
  // cached paper database and a page-size dictionary; without a paper
  // cache the page counts as found. GetPageSizeInfo asks it for the devmode
  // that the mapper works on and picks: the data-model record for an N-up
  // job with a paper-size override (no note), else the DEVMODE record.
  static void GetCurrentPageSizeInfo(HANDLE hPrinter, QDevmode& devmode, CurrentPageSizeInfo& info);
  static void GetPageSizeInfo(HANDLE hPrinter, MsFeatureManager& mapper, PageSizeInfo& info);
  static PageSizeLookUpCounts& GetPageSizeLookUpCounts();

  // The shared document sections (QPSInsertionCodeSections.cpp): the DSC
  // header comments and the tray-mapping block; the 180-degree rotation of
  // the page image (at most one record, added through the given record);
  // the three GUID banners, set or cleared.
  void GenerateDscHeaderComments(HANDLE hPrinter, QPdlInsertionData& list, MsFeatureManager& mapper) const;
  static void Add180DegreeRotation(QDevmode& devmode, PdlInsertion& record, QPdlInsertionData& list,
                                   const Dimension& pageWidth, const Dimension& pageHeight, bool fRotate);
  void GenerateGuidBanners(QDevmode devmode);

  // The tray, media type and media colour the job is sent with
  // (QPSInsertionCodeTrays.cpp); changes go back into the job's devmode.
  void GetTrayAndMediaTypeFromTraySelection(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                            MsFeatureManager& mapper);

  // The colour fields of the snapshot (QPSInsertionCodeColour.cpp): colour
  // device, colour modes and colour correction.
  void GetColorSettings(QDevmode& devmode, MsFeatureManager& mapper);
  // The page-filling background block of the highlight-colour model in
  // UTF-8; empty for every other model, setting or colour.
  void GetBackgroundFillForHighlightColor(std::string& fill, QDevmode& devmode) const;

  // The snapshot (read by the dispatcher and the family generators).
  UINT m_uiCodePage = 0;
  DWORD m_eJobType = VAL_UNSPECIFIED;
  DWORD m_eControllerFamily = 0;
  bool m_fPjlJobHeader = false;
  bool m_fUsesZavovarApi = false;
  CQString m_csProductId;
  CQString m_csUserName;
  CQString m_csSavedJobName;
  CQString m_csJobName;
  LONG m_iLightness = 0;
  LONG m_iContrast = 0;
  LONG m_iSaturation = 0;
  LONG m_iCastCyan = 0;
  LONG m_iCastMagenta = 0;
  LONG m_iCastYellow = 0;
  DWORD m_eTray = VAL_UNSPECIFIED;
  DWORD m_eMediaColor = VAL_UNSPECIFIED;
  DWORD m_eMediaType = VAL_UNSPECIFIED;
  bool m_fMediaTypeFromTray = false;
  DWORD m_eMsColorMode = 5971;
  DWORD m_eColorMode = 5971;
  DWORD m_eColorCorrection = VAL_UNSPECIFIED;
  bool m_fColorDevice = false;
  bool m_fAdvancedColorCorrection = false;
  bool m_fHostLoginName = false;
  // The job's own PJL header ends with its "@PJL ENTER LANGUAGE" line (the
  // PJL form of the job markers: products M147 and M148, or a printer of
  // the Zavovar interface), so a PJL wrapper must not enter it again.
  bool m_fLanguageEnteredElsewhere = false;
  CQString m_csBanner1;
  CQString m_csBanner2;
  CQString m_csBanner3;
  bool m_fJobTicketRoad = true;
  WorkflowBase* m_poWorkflow = nullptr;
  ApplicationFeatureServicesBase* m_poApplicationFeatureServices = nullptr;

 private:
  // The printer model's product data through the workflow library object;
  // null without one.
  ProductData* GetProductData() const;
  // Adds or updates the record of the text (code page 0) when the text is
  // not empty.
  static void AddRecord(QPdlInsertionData& list, LONG featureId, const CQString& text, DWORD insertionPoint,
                        DWORD emissionMode);
  // The same for feature 0 at PSINJECT_BEGINSTREAM, mode 3.
  static void AddBeginStreamRecord(QPdlInsertionData& list, const CQString& text);
  HRESULT GenerateZavovarJobHeader(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode, MsFeatureManager& mapper,
                                   QPdlInsertionData& list);
  HRESULT GenerateAttributeJobHeader(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                     MsFeatureManager& mapper, QPdlInsertionData& list);

  // The family generators, filled in by their own areas; they add nothing yet.
  void RunGenerator(GeneratorRule rule, HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                    MsFeatureManager& mapper, QPdlInsertionData& list);
};
