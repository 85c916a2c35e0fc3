// MSDeviceCapabilities: purging the caches and setting the store up again,
// for the application feature services' ResetCapabilityCaches.
#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"

using namespace capabilities;

void MSDeviceCapabilities::ResetCapabilityCaches() {
  DeleteCapabilityCaches();
  const ByteBuffer noFlags = WriteWord(0);
  SetCache(CQString(CapsFlagsLayout().name), &noFlags);
  m_uiChangedCaches = 0;
  m_uiCapabilityFlags = 0;
  m_uiCrcSeed = CRC_SEED_START;
  m_PortName.Empty();
  // The port, the store, the current model and the named papers are done again.
  m_uiInitializationState &= ~(INIT_PORT_NAME | INIT_STORE | INIT_CURRENT_MODEL | INIT_NAMED_PAPERS_ADDED);
  FinalizeInitialization(false);
}
