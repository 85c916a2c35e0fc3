#include "outside/Coldra/AttributeTranslatorForXml.h"

#include <mutex>
#include <utility>

#include "outside/Coldra/detail/ModelState.h"
#include "outside/Coldra/detail/XmlTicketWriter.h"

// The translator reads its model at each export; the model must outlive it
// (the caller releases the translator before its DataModelManager goes).
AttributeTranslatorForXml::AttributeTranslatorForXml(coldra::detail::ModelState* pModel, int featureSet,
                                                     std::vector<SettingIdentifier> settings)
    : m_pModel(pModel), m_featureSet(featureSet), m_settings(std::move(settings)) {}

bool AttributeTranslatorForXml::ExportToBuffer(ByteBuffer& buffer, int encoding, bool fCurrentSettings) const {
  const char* encodingName = nullptr;
  switch (encoding) {
    case TICKET_ENCODING_UTF8: encodingName = "UTF-8"; break;
    // libxml2's "UTF-16" writes little-endian after the byte-order mark.
    case TICKET_ENCODING_UTF16LE: encodingName = "UTF-16"; break;
    default: return false;
  }
  coldra::detail::ModelState& model = *m_pModel;
  std::lock_guard guard(model.Lock());
  coldra::detail::XmlTicketContent content;
  content.rootDefinition = model.FindDefinition(SettingIdentifier());
  content.settings = &model.Tree(fCurrentSettings ? SETTINGS_INSTANCE_CURRENT : SETTINGS_INSTANCE_DEFAULTS);
  content.featureSet = &m_settings;
  content.featureSetNumber = m_featureSet;
  content.currentSettings = fCurrentSettings;
  const std::optional<std::string> bytes = coldra::detail::WriteXmlTicket(content, encodingName);
  if (!bytes) return false;
  buffer.append(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<DWORD>(bytes->size()));
  return true;
}
