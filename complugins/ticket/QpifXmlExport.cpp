// The data model's translator and special pages services are not in the
// data-model library yet: no translator is given, and the adjustments
// change nothing.
#include "complugins/ticket/QpifXmlExport.h"

void MakePrintInstructionAdjustments(DataModelManager& /*model*/) {}

bool ExportXmlTicket(DataModelManager& /*model*/, int /*featureSet*/, int /*encoding*/, ByteBuffer& /*ticket*/) {
  return false;
}
