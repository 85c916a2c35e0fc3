// CapabilitiesNode: what the device offers for one setting - whether it has
// it, whether it must have a value, and its option values, ranges, string
// limits or resolutions.
#pragma once

#include <vector>

#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/OptionCapability.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/StringCapability.h"

namespace coldra::detail {
class ModelState;
}

class COLDRA_API CapabilitiesNode {
 public:
  CapabilitiesNode() = default;
  CapabilitiesNode(coldra::detail::ModelState* pModel, const SettingIdentifier& setting)
      : m_pModel(pModel), m_setting(setting) {}

  bool IsSupported() const;
  bool IsRequired() const;
  // Chosen by the user (declared by a source's second feature list).
  bool IsSelectable() const;
  FeatureKind GetKind() const;

  OptionCapability GetOptionCapability() const;
  bool GetIntegerRange(int& lower, int& upper) const;
  bool GetDimensionRange(Dimension& lower, Dimension& upper) const;
  StringCapability GetStringCapability() const;
  std::vector<Resolution> GetSupportedResolutions() const;

 private:
  coldra::detail::ModelState* m_pModel = nullptr;
  SettingIdentifier m_setting;
};
