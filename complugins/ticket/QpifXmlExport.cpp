// The data model's side of the XML ticket: its special pages services and
// its ticket translator, asked for one feature set per job.
#include "complugins/ticket/QpifXmlExport.h"

#include <memory>

#include "outside/Coldra/AttributeTranslatorForXml.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ModelExtraServices.h"

void MakePrintInstructionAdjustments(DataModelManager& model) {
  model.GetSpecialPagesServices().MakePrintInstructionAdjustments();
}

bool ExportXmlTicket(DataModelManager& model, int featureSet, int encoding, ByteBuffer& ticket) {
  const std::unique_ptr<AttributeTranslatorForXml> translator = model.GetFeatureServices().GetQpifTranslator(featureSet);
  if (!translator) return false;
  // The current settings as they stand after the field groups.
  translator->ExportToBuffer(ticket, encoding, true);
  return true;
}
