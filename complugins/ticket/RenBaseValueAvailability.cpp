// Whether the rendering data model's capabilities for a setting offer colour
// (values 6019 or 9517), asked of the capability source of the validation's
// wrapper.
#include "complugins/job/RenBase.h"
#include "complugins/ticket/TicketColorModeRules.h"
#include "complugins/workflow/WorkflowWrapperWithRenderingDataModel.h"
#include "outside/Coldra/FeatureServices.h"

bool RenBase::IsValueAvailableForSetting(SettingIdentifier setting) {
  if (m_apWorkflowWrapperWithRenderingDataModel == nullptr) return false;
  const FeatureServices* pSource = m_apWorkflowWrapperWithRenderingDataModel->GetDataModelHolder().GetCapabilitySource();
  return pSource != nullptr && ticketcolor::CapabilitiesOfferColor(*pSource, setting);
}
