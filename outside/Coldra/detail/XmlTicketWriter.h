// The XML job ticket of a data model's settings, written with libxml2's
// text writer. Its form is described by outside/Coldra/JobTicket.xsd:
//
//   <job-ticket version="1.0" feature-set="218" settings="current">
//     <sides syntax="keyword" xsi:type="option" feature="46" value="5421">two-sided-long-edge</sides>
//     <media-col xsi:type="collection" feature="210">
//       <media-type syntax="keyword" xsi:type="option" feature="175" value="6800">plain</media-type>
//     </media-col>
//     <job-name xsi:type="text" feature="78">Report</job-name>
//   </job-ticket>
//
// Each element is named by its feature's stable name ("feature" when that
// name is no plain XML name) and carries its kind as xsi:type. The
// settings of the set are written with all they hold, in the model's order,
// inside the collections that lead to them; only settings that hold a value
// (specified) are written, and a collection only when it holds one. Texts
// lose the characters XML 1.0 does not allow (XmlCharacters.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/detail/FeatureDefinition.h"
#include "outside/Coldra/detail/SettingsNode.h"

namespace coldra::detail {

struct XmlTicketContent {
  const FeatureDefinition* rootDefinition = nullptr;
  const SettingsNode* settings = nullptr;  // the root of the settings instance written
  const std::vector<SettingIdentifier>* featureSet = nullptr;
  int featureSetNumber = 0;
  bool currentSettings = true;  // written as settings="current" (else "default")
};

// The document's bytes: "UTF-8", or "UTF-16" (little-endian with a byte-order
// mark). Nothing when the writer fails.
std::optional<std::string> WriteXmlTicket(const XmlTicketContent& content, const char* encoding);

}  // namespace coldra::detail
