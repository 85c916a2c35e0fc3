// The data model's side of the XML ticket, as the builder uses it: the
// special pages' adjustments of the print instructions, and the export of
// one feature set's settings through the model's ticket translator.
#pragma once

#include "outside/Brannel/ByteBuffer.h"

class DataModelManager;

// The feature sets and encodings of the XML ticket.
constexpr int QPIF_FEATURE_SET_PRINT = 218;
constexpr int QPIF_FEATURE_SET_FAX = 228;
constexpr int QPIF_ENCODING_UTF8 = 1;
constexpr int QPIF_ENCODING_UTF16LE = 2;

// SpecialPagesServices::MakePrintInstructionAdjustments on the model.
void MakePrintInstructionAdjustments(DataModelManager& model);
// Appends the job's current settings of the feature set, as the XML ticket
// in the encoding, to the buffer. False when the model gives no translator
// for the set (the buffer is then as it was).
bool ExportXmlTicket(DataModelManager& model, int featureSet, int encoding, ByteBuffer& ticket);
