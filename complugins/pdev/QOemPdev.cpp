// The per-PDEV state's life: its members start at their values in the
// class; the destructor takes the owned parts down in their fixed order.
#include "complugins/pdev/QOemPdev.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

void QOemPdev::TakeOverJobFrom(QOemPdev& old) {
  m_mapItems.swap(old.m_mapItems);
  std::swap(m_oTelemetry.m_mapStringProperties, old.m_oTelemetry.m_mapStringProperties);
  std::swap(m_oTelemetry.m_mapNumericProperties, old.m_oTelemetry.m_mapNumericProperties);

  m_dwPageCounterBase = old.m_dwPageCounterBase;
  m_dwPageNumber = old.m_dwPageNumber;
  m_oPaperFacts = old.m_oPaperFacts;
  const QOemPdevLayoutState keptLayout = m_oLayoutState;
  m_oLayoutState = old.m_oLayoutState;
  m_oLayoutState.adwTraySelection[0] = keptLayout.adwTraySelection[0];
  m_oLayoutState.adwTraySelection[2] = keptLayout.adwTraySelection[2];
  m_oLayoutState.fLayoutDone = keptLayout.fLayoutDone;

  m_fCollationWanted = old.m_fCollationWanted;
  m_fPdevHandlesCopies = old.m_fPdevHandlesCopies;
  m_dwJobCopies = old.m_dwJobCopies;
  m_adwJobSettings[JOB_SETTING_COLLATE] = old.m_adwJobSettings[JOB_SETTING_COLLATE];
  m_adwJobSettings[JOB_SETTING_TRACKED_MEDIA_SIZE] = old.m_adwJobSettings[JOB_SETTING_TRACKED_MEDIA_SIZE];
  m_dwPagesCounted = old.m_dwPagesCounted;
  m_dwPagesInSet = old.m_dwPagesInSet;
  m_dwTrackedSidesImaged = old.m_dwTrackedSidesImaged;
  m_dwTrackedNup = old.m_dwTrackedNup;
  m_fTrackedBooklet = old.m_fTrackedBooklet;
  std::copy(std::begin(old.m_adwTrackedJobFeatures), std::end(old.m_adwTrackedJobFeatures),
            std::begin(m_adwTrackedJobFeatures));
  m_fLastPaperCustom = old.m_fLastPaperCustom;
  m_lLastPaperSize = old.m_lLastPaperSize;
  m_lLastPaperLength = old.m_lLastPaperLength;
  m_lLastPaperWidth = old.m_lLastPaperWidth;
  m_lPreviousPaperSize = old.m_lPreviousPaperSize;

  m_fPdlEncryptionEnabled = old.m_fPdlEncryptionEnabled;
  m_fPdlEncryptionDecided = old.m_fPdlEncryptionDecided;
  m_sJobPassword = old.m_sJobPassword;
  GetPdlEncryptionState()->CarryStateFrom(*old.GetPdlEncryptionState());
}
