// The ticket's colour-mode resolution on the rendering data model that the
// print-time validation left (the rules are TicketColorModeRules.h), and
// the capability test it asks for each dependent colour setting.
#include "complugins/job/RenBase.h"
#include "complugins/jobnames/RenderingHelper.h"
#include "complugins/ticket/TicketColorModeRules.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/FeatureServices.h"

void RenBase::ResolveColorModeForTicket(HANDLE hPrinter, DEVMODEW* pDevmode, QDevmode& devmode,
                                        ProductData* pProductData, CQString& jobName) {
  if (m_apWorkflowWrapperWithRenderingDataModel == nullptr) return;
  FeatureServices* pServices = m_apWorkflowWrapperWithRenderingDataModel->GetFeatureServices();
  if (pServices == nullptr) return;

  ticketcolor::TicketColorModeFacts facts;
  facts.isOkToPrintInColor = [&] { return RenderingHelper::IsOkToPrintInColor(hPrinter, pDevmode, jobName); };
  facts.devmodeColorRules = devmode.GetOptionValueFromAttributeBytes(ticketcolor::ATTR_COLOR_RULES);
  if (pProductData != nullptr) {
    facts.fTicketLevelOne = pProductData->IsAcceptableMinimumQCPTLevel(1.0);
    facts.controllerFamily = pProductData->GetControllerFamily(true);
    facts.productId = pProductData->GetPrinterProductUniqueId();
  }
  ticketcolor::ReconcileTicketColorMode(*pServices, facts,
                                        [this](const SettingIdentifier& setting) { return IsValueAvailableForSetting(setting); });
}
