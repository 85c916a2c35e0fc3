// The per-PDEV state's life: its members start at their values in the
// class; the destructor takes the owned parts down in their fixed order.
#include "complugins/pdev/QOemPdev.h"

#include "complugins/output/PdlEncryption.h"
#include "complugins/tracing/ModuleTiming.h"

QOemPdev::QOemPdev() = default;

QOemPdev::~QOemPdev() {
  ScopedModuleTiming timing(u"QOemPdev::~QOemPdev", __LINE__);
  // The encryption state goes before the store; the members declared
  // before both then go in reverse order of declaration.
  m_pPdlEncryption.reset();
  m_mapItems.clear();
}

PDLEncryption* QOemPdev::GetPdlEncryptionState() {
  if (!m_pPdlEncryption) m_pPdlEncryption = MakePdevOwned<PDLEncryption>();
  return m_pPdlEncryption.get();
}
