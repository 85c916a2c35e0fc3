#include <vector>

#include "complugins/job/RenBase.h"
#include "outside/Coldra/FeatureServices.h"

namespace {

// The values that mark a setting's capability as available to the ticket's
// colour resolution.
constexpr int VALUE_AVAILABLE_FIRST = 6019;
constexpr int VALUE_AVAILABLE_SECOND = 9517;

}  // namespace

bool RenBase::IsValueAvailableForSetting(SettingIdentifier setting) {
  if (m_apWorkflowWrapperWithRenderingDataModel == nullptr) return false;
  FeatureServices* source = m_apWorkflowWrapperWithRenderingDataModel->GetDataModelHolder().GetCapabilitySource();
  if (source == nullptr) return false;
  const std::vector<ValueId> values = source->GetOptionFeature(setting).GetOptionCapabilities().GetValues();
  for (const ValueId& value : values) {
    if (value.GetValueEnum() == VALUE_AVAILABLE_FIRST || value.GetValueEnum() == VALUE_AVAILABLE_SECOND) return true;
  }
  return false;
}
