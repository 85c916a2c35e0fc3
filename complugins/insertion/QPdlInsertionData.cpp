// The insertion list's life: built empty, emptied after each document,
// handed over to the new PDEV of a ResetDC.
#include "complugins/insertion/QPdlInsertionData.h"

#include <utility>

QPdlInsertionData::QPdlInsertionData() = default;

QPdlInsertionData::~QPdlInsertionData() {
  m_vecPageSizeCaptures.clear();
  m_lstItems.clear();
}

void QPdlInsertionData::SetPagesPerSheetAndDuplex(DWORD dwPagesPerSheet, bool fDuplex) {
  // A divisor of the sheet rules: never 0.
  m_dwPagesPerSheet = dwPagesPerSheet == 0 ? 1 : dwPagesPerSheet;
  m_fDuplex = fDuplex ? 1 : 0;
}

void QPdlInsertionData::TakeOverRecordsFrom(QPdlInsertionData& old) {
  m_lstItems.swap(old.m_lstItems);
  std::swap(m_eState, old.m_eState);
  std::swap(m_fInitialized, old.m_fInitialized);
  m_eState = REBUILDREQUESTED;
}

void QPdlInsertionData::ResetForNextDocument() {
  m_lstItems.clear();
  m_eState = NOTBUILT;
  m_fInitialized = 0;
  m_dwPagesPerSheet = 1;
  m_fDuplex = 0;
}
