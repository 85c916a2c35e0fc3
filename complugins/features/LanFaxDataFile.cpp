// The user's LAN fax data file, as far as the job ticket asks for it. The
// file's format belongs to the fax dialog's data, which is not read here
// yet; until it is, the read finds no data and nothing is written back.
#include "complugins/features/LanFaxVerticalFeature.h"

bool LanFaxVerticalFeature::ReadFaxDataFile(bool /*fRecipients*/, bool /*fConfirmationEmail*/,
                                            bool /*fCoverSheetNote*/, bool /*fPreferences*/) {
  return false;
}

void LanFaxVerticalFeature::BuildRecipientFeatures(FeatureServices& /*services*/, bool /*fDefaults*/,
                                                   bool /*fCurrent*/) {}

bool LanFaxVerticalFeature::WriteFaxDataFile() { return false; }
