// RenBase: the job-level base of the rendering plug-in object. It owns the
// plug-in object's devmode bag and its holder of the printer's workflow
// library, the current job's redirect file, the driver's user-interface
// library with the data-model object it handed back, and the merged devmode
// state of the command dispatcher. As a DataSourceProvider it also serves
// the data model's per-printer caches.
//
// The plug-in object derives from it and supplies what is abstract here.
#pragma once

#include <optional>
#include <string>

#include "complugins/datasource/DataSourceProvider.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/workflow/WorkflowObject.h"
#include "complugins/workflow/WorkflowWrapperWithRenderingDataModel.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "platform/DeviceObject.h"
#include "platform/PrintCoreHelper.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class DataModelManager;
class DeviceSettingsManager;
class FeatureServices;
class LanFaxVerticalFeature;
class ProductData;
class QOemPdev;

class RenBase : public DataSourceProvider {
 public:
  RenBase();
  ~RenBase() override;
  RenBase(const RenBase&) = delete;
  RenBase& operator=(const RenBase&) = delete;

  // Post-processes a job's closed redirect file in place.
  virtual HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ pdevobj, QOemPdev* pQOemPdev,
                                                                 const CQString& redirectFilePath) = 0;
  // The printer's feature services; none here.
  virtual ApplicationFeatureServicesBase* GetApplicationFeatureServices();

  // The output road of one buffer of the job (RenBaseOutputRoad.cpp): to
  // the spooler through the PDEV's PDL-encryption state, or, for a job
  // redirected for post-processing (item 5), into a redirect file that the
  // end of the job (fEndOfJob) post-processes, re-encrypts for the walk-up
  // workflow or streams back to the spooler, and offers to the workflow
  // library. The first failed write or cipher call is the result; the
  // written count is set only on success.
  HRESULT HandleWritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten, bool fEndOfJob);

  // The user name the job carries (RenBaseJobUserName.cpp). It is the
  // spooler's job owner unless a switch allows a substitute: the name item
  // 45 only under job feature 961 or device attribute 814 at 9815, the
  // directory's name item 51 (or else the account's principal name) only
  // while device setting 1163 is on, the override job feature 1014. Then
  // the application's user, then the devmode's user (string item 4); an
  // empty answer is reported. Each substitute is traced with its source,
  // and with the area "LDAP" switched on the choice goes to the log file
  // "LDAPTraceLog.txt". *pfPrincipalNames (when given) tells whether
  // setting 1163 is on.
  static CQString GetJobUserName(HANDLE hPrinter, QOemPdev& pdev, QDevmode& devmode, bool* pfPrincipalNames);

  // At the start of every job's stream (RenBaseEmfDespooling.cpp): counts
  // the process kind (counter 68 spooler or isolation host, 67 application,
  // 71 other) and the client-side rendering policy (70); turns the
  // printer's "EmfDespoolingSetting" from 1 back to 0 (counter 69), which
  // needs the caller's own right to administer the printer: a plain user's
  // refused write is silent. Answers true when the value is present and not
  // 1; false when it is absent, was 1, or on an exception (reported).
  static bool ForceRenderPrintJobsOnClientComputersOn(HANDLE hPrinter);

  // --- The print-time devmode validation (RenBasePrintTimeValidation.cpp)
  // At the start of every job's stream the driver's user-interface library
  // Ostrel, loaded by absolute path from the plug-in's own folder on first
  // use and kept until the object goes, builds the printer's full data
  // model, settles the devmode's settings in it and may change the devmode's
  // bytes in place (within dmSize + dmDriverExtra). Its export is looked up
  // on every call. The object it returns replaces the one held (deleted
  // unless it is the same object), also when it is null. True when an
  // object is held after the call. A library that does not load (missing,
  // not a regular file, writable by others) or lacks the export is reported
  // and the held object, if any, stays.
  bool InstantiateDataModelAndValidatePrintTimeDevmode(HANDLE hPrinter, DEVMODEW* pDevmode,
                                                       IPrintCoreHelper* pPrintCoreHelper);

  // --- The job ticket (complugins/ticket/RenBaseGenerateQpif.cpp)
  // Builds the job's ticket from the rendering data model that the
  // validation left: the field groups (QpifFieldGroups.h) correct and
  // complete the model's current settings, then the model writes them out
  // as the XML ticket or, when the device's installed option 546 holds 8701,
  // as DSC comment lines, appended to the ticket buffer. False, with the
  // buffer as it was, when there is no model (reported), the model has no
  // settings, the devmode's boolean 286 does not allow a ticket, or the
  // model gives no translator for the job's feature set (reported).
  // Exceptions of the data model and the workflow library pass through.
  bool GenerateQpif(HANDLE hPrinter, DEVMODEW* pDevmode, QOemPdev* pPdev, QDevmode& devmode, ByteBuffer& ticket,
                    ULONGLONG ullPdlType, ULONGLONG ullColorBits, ProductData* pProductData,
                    ApplicationFeatureServicesBase* pServices, LanFaxVerticalFeature* pLanFax);
  // The job's telemetry properties, collected while the ticket is built
  // (RenBaseTelemetryCollection.cpp). Collects nothing yet.
  void CollectTelemetryProperties(HANDLE hPrinter, ProductData* pProductData, DeviceSettingsManager& deviceSettings,
                                  QOemPdev& pdev, ULONGLONG ullPdlType, QDevmode& devmode);
  // --- The job ticket's colour settings and its DSC-comment form
  // (complugins/ticket/). Before the ticket's fields are read, the colour
  // settings of the rendering data model are made to agree with each other,
  // with the user's right to print in colour, with the device family and
  // with the device's capabilities (RenBaseColorMode.cpp); jobName is item 7.
  void ResolveColorModeForTicket(HANDLE hPrinter, DEVMODEW* pDevmode, QDevmode& devmode, ProductData* pProductData,
                                 CQString& jobName);
  // The ticket as a block of DSC comment lines, appended to the buffer
  // (RenBaseDscTicket.cpp); true in every case.
  bool GenerateDscCommentTicket(DataModelManager& dataModel, ByteBuffer& ticket);

  // For tests, process-wide until changed (RenBaseJobStartStandIns.cpp): a
  // ticket whose bytes GenerateQpif answers in place of building one
  // (nullopt: it builds), and a print-time validation that fails at once,
  // without the library (false: the validation runs).
  static void SetJobTicketStandIn(std::optional<std::string> ticket);
  static std::optional<std::string> JobTicketStandIn();
  static void SetPrintTimeValidationFailsStandIn(bool fFails);
  static bool PrintTimeValidationFailsStandIn();

  // --- Ticket colour and output fields (complugins/ticket/)
  // The device's own value of a media type that the tickets of products
  // M123 and M128 carry; any other value is answered unchanged
  // (RenBaseMediaTypes.cpp).
  static int TranslateMediaTypeValue(int valueEnum);

  // --- Ticket finishing positions (complugins/ticket/FinishingPositionWords.cpp
  // and FoldSizeCopies.cpp). Lengths are in tenths of a millimetre; a sheet
  // is small when its longer side is at most 2970 and narrow when its
  // shorter side is below 2100. effectiveOrientation 5011 is landscape.
  //
  // The staple position for the sheet in its feed direction: "TOPLEFT",
  // "BOTTOMLEFT", "LEFTQUAD", "LEFT"/"TOP"/"BOTTOM" + "DUAL" or "MULTI", or
  // an empty word when no rule gives one. fQuadByEdge false keeps a quad
  // staple on the left whatever the sheet.
  static CQString GetStaplePositionWord(int stapleValue, int width, int length, int effectiveOrientation,
                                        int option840, int sides, bool fQuadByEdge);
  // The hole-punch position for the sheet: "LEFT", "TOP" or "BOTTOM".
  static CQString GetPunchPositionWord(int punchValue, int width, int length, int effectiveOrientation, int option840,
                                       int sides);
  // The fold size of a fold selection (769 in 209, or the separator sheet's
  // 739) copied into the job's fold size (1103 in 209) when that selection
  // is the custom fold 11181; with either fold at 11181 the finishing
  // selections (144) are left unspecified.
  static void CopyDimensionPairFrom769(FeatureServices& services);
  static void CopyDimensionPairFrom739(FeatureServices& services);

  // The job ticket's job, user, accounting and security fields
  // (complugins/ticket/RenBaseSecurePrint.cpp).
  // Whether a job password given with the job may turn it into a secure
  // print job: the model has the password override (960) and the job type
  // (36), and the job type offers secure print (7891) now.
  static bool IsSecurePrintOverrideAvailable(FeatureServices& services);
  // Whether the rendering data model's capabilities for the setting list
  // 6019 or 9517 among its values (complugins/ticket/RenBaseValueAvailability.cpp);
  // false without a rendering data model or its capability source.
  bool IsValueAvailableForSetting(SettingIdentifier setting);

 protected:
  ProductData* m_pProductData = nullptr;  // not owned
  QDevmode m_oDevmode;
  ULONGLONG m_uiDriverCapabilities = 0;
  WorkflowObject m_oWorkflowWrapper;
  HANDLE m_hRedirectFile = nullptr;
  CQString m_sRedirectFilePath;
  bool m_fFirstBufferHandled = false;
  IPrintCoreHelper* m_pPrintCoreHelper = nullptr;  // stored by the plug-in object, not released here
  DWORD m_dwOwnerThreadId = 0;
  WorkflowWrapperWithRenderingDataModel* m_apWorkflowWrapperWithRenderingDataModel = nullptr;  // owned
  HMODULE m_hQelvoUI = nullptr;  // owned
  ByteBuffer m_MergedDevmodeState;
  // The current job was to be redirected but no redirect file could be
  // made: it takes the normal road (reported once). Cleared at its end.
  bool m_fRedirectUnavailable = false;

 private:
  // The road's steps (RenBaseOutputRoad.cpp).
  void DecidePdlEncryption(PDEVOBJ pdevobj, QOemPdev& pdev);
  void OpenRedirectFile(QOemPdev& pdev);
  HRESULT WriteToRedirectFile(const BYTE* pBuffer, DWORD cbBuffer, PDWORD pcbWritten, bool fEndOfJob);
  HRESULT EndRedirectedJob(PDEVOBJ pdevobj, QOemPdev& pdev, DWORD cbBuffer, PDWORD pcbWritten, HRESULT hr);
  // Whether the printer's workflow is the walk-up workflow; false when no
  // workflow library is loaded.
  bool IsWalkUpWorkflow();
};
