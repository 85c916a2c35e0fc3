// AttributeTranslatorForXml: the XML job ticket of one feature set of a
// data model. The model file lists each set's settings
// (ModelFiles.md, "Job-ticket feature sets");
// DataModelFeatureServices::GetQpifTranslator hands out a translator for a
// set, and ExportToBuffer writes the settings as they are at that moment.
// The ticket's form is outside/Coldra/JobTicket.xsd.
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/SettingIdentifier.h"

namespace coldra::detail {
class ModelState;
}

// The feature sets that the model files list for the job ticket.
enum FeaturesParticipatingInFormatEnum {
  FEATURES_PARTICIPATING_IN_PRINT_TICKET = 218,  // print jobs
  FEATURES_PARTICIPATING_IN_FAX_TICKET = 228,    // fax jobs (job type 7894)
};

class COLDRA_API AttributeTranslatorForXml {
 public:
  // The encodings of ExportToBuffer.
  enum TicketEncoding {
    TICKET_ENCODING_UTF8 = 1,     // UTF-8, no byte-order mark
    TICKET_ENCODING_UTF16LE = 2,  // UTF-16 little-endian, with the byte-order mark FF FE
  };

  AttributeTranslatorForXml(coldra::detail::ModelState* pModel, int featureSet, std::vector<SettingIdentifier> settings);

  // The feature set (FeaturesParticipatingInFormatEnum) it writes.
  int GetFeatureSet() const { return m_featureSet; }

  // Appends the ticket to the buffer: the current settings (fCurrentSettings
  // true) or the defaults of the set. Characters that XML 1.0 does not allow
  // are left out of every text. False, with the buffer unchanged, for an
  // encoding other than 1 and 2 or when the writer fails.
  bool ExportToBuffer(ByteBuffer& buffer, int encoding, bool fCurrentSettings) const;

 private:
  coldra::detail::ModelState* m_pModel;
  int m_featureSet;
  std::vector<SettingIdentifier> m_settings;
};
