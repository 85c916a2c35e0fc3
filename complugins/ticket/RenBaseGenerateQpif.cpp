// The job ticket's builder: the frame that takes the job's rendering data
// model from the print-time validation, runs the field groups over it in
// their order and lets the data model write the settings out, as the XML
// ticket or, for devices that ask for it, as DSC comment lines.
#include <memory>
#include <optional>
#include <string>

#include "complugins/accounting/JobOwnerAttributes.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "complugins/ticket/QpifXmlExport.h"
#include "complugins/ticket/SecretBuffers.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/ByteTextReplacement.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/ExecutionContext.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTimingScope.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"

namespace {

// Diagnostics labels of the builder.
constexpr DWORD TIMING_CODE_GENERATE_QPIF = 50008;
constexpr int CONTEXT_GENERATE_QPIF = 31558;
constexpr int CONTEXT_DSC_TICKET = 31560;
constexpr int CONTEXT_XML_TICKET = 31561;
// Diagnostic counters: a ticket begun, a ticket's settings complete.
constexpr DWORD COUNTER_TICKET_BEGUN = 62;
constexpr DWORD COUNTER_TICKET_SETTINGS_DONE = 63;
constexpr DWORD COUNT_OF_A_TICKET = 1000;

// The devmode's switch that lets a job carry a ticket at all.
constexpr AttributeBytesFeatureId DEVMODE_TICKET_ALLOWED = 286;
constexpr AttributeBytesFeatureId DEVMODE_STRING_78 = 78;
constexpr AttributeBytesFeatureId DEVMODE_STRING_82 = 82;
constexpr AttributeBytesFeatureId DEVMODE_STRING_83 = 83;
constexpr AttributeBytesFeatureId DEVMODE_STRING_1014 = 1014;
constexpr AttributeBytesFeatureId DEVMODE_STRING_1015 = 1015;
constexpr AttributeBytesFeatureId DEVMODE_BOOLEAN_438 = 438;
constexpr AttributeBytesFeatureId DEVMODE_BOOLEAN_439 = 439;
constexpr AttributeBytesFeatureId DEVMODE_BOOLEAN_440 = 440;
// The device's installed option that asks for the DSC-comment ticket.
constexpr AttributeBytesFeatureId DEVICE_TICKET_FORM = 546;
constexpr LONG DEVICE_TICKET_FORM_DSC = 8701;
// The workflow library's answer for the job's accounting type.
constexpr DWORD WORKFLOW_VALUE_ACCOUNTING_TYPE = 11;

constexpr DWORD JOB_TYPE_FAX = 7894;
constexpr ULONGLONG PDL_ENCODING_1_ONLY = 0x400;
constexpr ULONGLONG PDL_ENCODING_2_ALWAYS = 0x80000;

// The ticket's encoding: 2 (UTF-16LE) for a PDL that always takes it, or
// for a product that reads QCPT 1.0 or later unless the PDL takes only 1.
int TicketEncoding(ULONGLONG ullPdlType, const ProductData* pProductData) {
  if ((ullPdlType & PDL_ENCODING_2_ALWAYS) != 0) return QPIF_ENCODING_UTF16LE;
  if ((ullPdlType & PDL_ENCODING_1_ONLY) != 0 || pProductData == nullptr) {
    return QPIF_ENCODING_UTF8;
  }
  const double qcpt = Number(pProductData->GetInfo(u"QCPT_SUPPORT")).GetDoubleValue();
  return qcpt >= 1.0 ? QPIF_ENCODING_UTF16LE
                     : QPIF_ENCODING_UTF8;
}

// The one patch of the XML ticket, in the ticket's own encoding: products
// that read the media type's syntax as a name get "name" for "keyword".
ByteBuffer PatchMediaTypeSyntax(const ByteBuffer& ticket, int encoding) {
  ByteBuffer patched;
  QelvoUtilities::ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(
      ticket, "media-type syntax=\"keyword\"", "media-type syntax=\"name\"", patched,
      encoding == QPIF_ENCODING_UTF16LE ? QelvoUtilities::TextUnitWidth::Utf16
                                                                     : QelvoUtilities::TextUnitWidth::Byte);
  return patched;
}

void CountForPrinter(HANDLE hPrinter, DWORD dwCounter) {
  QelvoUtilities::IncrementProcmonDiagnosticCounter(Printer(hPrinter).GetPrinterName(), dwCounter, COUNT_OF_A_TICKET);
}

}  // namespace

bool RenBase::GenerateQpif(HANDLE hPrinter, DEVMODEW* pDevmode, QOemPdev* pPdev, QDevmode& devmode,
                           ByteBuffer& ticket, ULONGLONG ullPdlType, ULONGLONG ullColorBits,
                           ProductData* pProductData, ApplicationFeatureServicesBase* pServices,
                           LanFaxVerticalFeature* pLanFax) {
  if (std::optional<std::string> standIn = JobTicketStandIn()) {
    ticket.setWithLpbyte(reinterpret_cast<const BYTE*>(standIn->data()), static_cast<DWORD>(standIn->size()));
    return true;
  }
  // 1. Diagnostics frame.
  QelvoTimingScope timing;
  InitiatePluginTimingScope(timing, __FILE__, __LINE__, u"RenBase::GenerateQpif", TIMING_CODE_GENERATE_QPIF,
                            CQString());
  const BasicExecutionContext frame(CONTEXT_GENERATE_QPIF, u"RenBase::GenerateQpif", __FILE__, __LINE__, false,
                                    CQString());
  const ExecutionContextLifetime frameLifetime(frame);

  // 2. Gate A: the validation left a rendering data model.
  if (!Q_ASSERT(m_apWorkflowWrapperWithRenderingDataModel != nullptr,
                u"Workflow with rendering DataModel is unexpectedly NULL. Cannot GenerateQpif(). Job will likely "
                u"still print as with default features as a last resort, but will be missing the QCPT!")) {
    return false;
  }
  WorkflowWrapperWithRenderingDataModel& wrapper = *m_apWorkflowWrapperWithRenderingDataModel;
  if (pPdev == nullptr) return false;

  // 3, 4.
  CountForPrinter(hPrinter, COUNTER_TICKET_BEGUN);
  const CQString productId = pProductData != nullptr ? pProductData->GetPrinterProductUniqueId() : CQString();
  CQString documentName;
  pPdev->GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, documentName);

  // 5.
  ResolveColorModeForTicket(hPrinter, pDevmode, devmode, pProductData, documentName);

  // 6. Gate B: the model's settings.
  FeatureServices* pFeatureServices = wrapper.GetFeatureServices();
  if (pFeatureServices == nullptr) return false;
  QpifBuildContext context{.renBase = *this,
                           .hPrinter = hPrinter,
                           .pDevmode = pDevmode,
                           .pdev = *pPdev,
                           .devmode = devmode,
                           .ticket = ticket,
                           .ullPdlType = ullPdlType,
                           .ullColorBits = ullColorBits,
                           .pProductData = pProductData,
                           .pServices = pServices,
                           .pLanFax = pLanFax,
                           .featureServices = *pFeatureServices};
  context.productId = productId;
  context.documentName = documentName;
  // The owner's account texts and protected values are secrets: wiped when
  // the builder leaves, on every path.
  const qpif::WipedOnExit ownerSecrets(
      {&context.ownerAttributes.sAccountId, &context.ownerAttributes.sThirdId},
      {&context.ownerAttributes.oFirstProtected, &context.ownerAttributes.oSecondProtected});

  // 7.
  ApplyTraySelectionGroup(context);

  // 8.
  context.pValueMapper = wrapper.GetDataModelHolder().GetMsDevmodeValueMapper();
  DeviceSettingsManager deviceSettings(hPrinter);
  context.pDeviceSettings = &deviceSettings;

  // 9. Telemetry, also for a job that the next gate stops.
  ByteBuffer noTelemetry;
  if (!pPdev->GetItem(QOEMPDEV_ITEM_NO_TELEMETRY, noTelemetry)) {
    QDevmode telemetryDevmode(devmode);
    CollectTelemetryProperties(hPrinter, pProductData, deviceSettings, *pPdev, ullPdlType, telemetryDevmode);
  }

  // 10. Gate C: the job may carry a ticket.
  if (!devmode.GetBooleanValueFromAttributeBytes(DEVMODE_TICKET_ALLOWED)) return false;

  // 11.
  context.pDataModelManager = wrapper.GetDataModelManager();
  deviceSettings.GetCollectionFromAttributeBytes(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION,
                                                 context.deviceCollection926);
  pPdev->GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, context.documentName);

  // 12. The accounting type of the workflow library, then the owner's
  // accounting answers. A holder without a library object throws.
  {
    WorkflowBase* pWorkflow = wrapper.GetWorkflowPtr();
    CQString unused;
    context.fWorkflowAccountingTypeGiven = false;
    context.dwWorkflowAccountingType = pWorkflow->QueryWorkflowValue(hPrinter, WORKFLOW_VALUE_ACCOUNTING_TYPE, unused,
                                                                     &context.fWorkflowAccountingTypeGiven);
    context.fOwnerAttributesApply =
        GetJobOwnerAttributes(hPrinter, pProductData, *pPdev, devmode, context.ownerAttributes,
                              context.dwWorkflowAccountingType, context.fWorkflowAccountingTypeGiven);
  }

  // 13.
  context.jobSettings = pFeatureServices->GetFeatures();
  context.userName = GetJobUserName(hPrinter, *pPdev, devmode, &context.fPrincipalNames);
  context.devmodeString78 = devmode.GetStringValueFromAttributeBytes(DEVMODE_STRING_78);
  context.devmodeString1015 =
      devmode.GetStringValueFromAttributeBytes(DEVMODE_STRING_1015, &context.fDevmodeString1015Found);
  context.devmodeString82 = devmode.GetStringValueFromAttributeBytes(DEVMODE_STRING_82);
  context.devmodeString83 = devmode.GetStringValueFromAttributeBytes(DEVMODE_STRING_83);
  context.devmodeString1014 =
      devmode.GetStringValueFromAttributeBytes(DEVMODE_STRING_1014, &context.fDevmodeString1014Found);
  context.fDevmodeBoolean438 = devmode.GetBooleanValueFromAttributeBytes(DEVMODE_BOOLEAN_438);
  context.fDevmodeBoolean439 = devmode.GetBooleanValueFromAttributeBytes(DEVMODE_BOOLEAN_439);
  context.fDevmodeBoolean440 = devmode.GetBooleanValueFromAttributeBytes(DEVMODE_BOOLEAN_440);

  // 14 to 16.
  ApplyJobAndSecurityGroups(context);
  ApplyOutputAndMediaGroups(context);
  ApplyFinishingGroups(context);

  DataModelManager* pDataModel = context.pDataModelManager;
  if (!Q_ASSERT(pDataModel != nullptr, u"The rendering data model holds no DataModelManager; no ticket is written.")) {
    return false;
  }
  // 17.
  MakePrintInstructionAdjustments(*pDataModel);
  CountForPrinter(hPrinter, COUNTER_TICKET_SETTINGS_DONE);

  // 18. The DSC-comment form for devices that ask for it.
  bool fFormFound = false;
  const LONG form = context.deviceCollection926.GetOptionValue(DEVICE_TICKET_FORM, &fFormFound);
  if (fFormFound && form == DEVICE_TICKET_FORM_DSC) {
    const BasicExecutionContext dsc(CONTEXT_DSC_TICKET, u"RenBase::GenerateQpif", __FILE__, __LINE__, false,
                                    CQString());
    const ExecutionContextLifetime dscLifetime(dsc);
    return GenerateDscCommentTicket(*pDataModel, ticket);
  }

  // 19. The XML ticket of the job's feature set.
  const BasicExecutionContext xml(CONTEXT_XML_TICKET, u"RenBase::GenerateQpif", __FILE__, __LINE__, false,
                                  CQString());
  const ExecutionContextLifetime xmlLifetime(xml);
  const int featureSet = context.dwJobType == JOB_TYPE_FAX ? QPIF_FEATURE_SET_FAX : QPIF_FEATURE_SET_PRINT;
  // 20. The encoding, then the export.
  const int encoding = TicketEncoding(ullPdlType, pProductData);
  if (!Q_ASSERT(ExportXmlTicket(*pDataModel, featureSet, encoding, ticket),
                u"The data model gives no ticket translator for feature set %d; no ticket is written.", featureSet)) {
    return false;
  }

  // 21. Products that read the media type's syntax as a name.
  if (productId == u"M123" || productId == u"M128") ticket = PatchMediaTypeSyntax(ticket, encoding);

  // 22.
  if (pServices != nullptr) pServices->ReinitializeServicesKeepingDataModel();
  return true;
}
