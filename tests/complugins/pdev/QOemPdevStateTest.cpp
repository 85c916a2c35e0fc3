// The per-PDEV state as it is built: every fixed member at its initial
// value, and the owned parts of later features absent.
#include <gtest/gtest.h>

#include "complugins/pdev/QOemPdev.h"

namespace {

// Builds a QOemPdev, calls nothing on it and compares its members with the values it must have
// before a job sets them. Most flags, counters and pointers start at zero or null, but paper sizes
// start at -1 and several arrays at 5001, so clearing the object to zero would not give this
// state. The two tests take separate groups of members, and a change to an initial value has to be
// made here as well.
TEST(QOemPdevState, StartsAtTheInitialValues) {
  QOemPdev pdev;
  EXPECT_EQ(pdev.m_dwPageCounterBase, 0u);
  EXPECT_EQ(pdev.m_dwPageNumber, 0u);
  EXPECT_EQ(pdev.m_pProductData, nullptr);
  EXPECT_EQ(pdev.m_oPaperFacts.fCustomPaperSize, 0);
  EXPECT_EQ(pdev.m_oPaperFacts.lPaperSize, -1);
  EXPECT_EQ(pdev.m_oPaperFacts.lPaperWidth, -1);
  EXPECT_EQ(pdev.m_oPaperFacts.lPaperLength, -1);
  for (DWORD value : pdev.m_oLayoutState.adwRotation) EXPECT_EQ(value, 5001u);
  EXPECT_EQ(pdev.m_oLayoutState.fRotationDecided, 0);
  EXPECT_EQ(pdev.m_oLayoutState.dwLayoutValue, 0u);
  // Each element is checked because an initializer such as {5001} would set the first one and
  // leave the rest zero.
  for (DWORD value : pdev.m_oLayoutState.adwTraySelection) EXPECT_EQ(value, 5001u);
  EXPECT_EQ(pdev.m_oLayoutState.fLayoutDone, 0);
  EXPECT_TRUE(pdev.m_oTelemetry.m_mapStringProperties.empty());
  EXPECT_TRUE(pdev.m_oTelemetry.m_mapNumericProperties.empty());
  EXPECT_EQ(pdev.m_fPdlEncryptionEnabled, 0);
  EXPECT_EQ(pdev.m_fPdlEncryptionDecided, 0);
  EXPECT_TRUE(pdev.m_sJobPassword.IsEmpty());
  EXPECT_EQ(pdev.m_pPdlEncryption, nullptr);
}

TEST(QOemPdevState, JobSettingsBlockStartsAtTheInitialValues) {
  QOemPdev pdev;
  for (DWORD value : pdev.m_adwJobSettings) EXPECT_EQ(value, 0u);
  EXPECT_EQ(pdev.m_fDriverCollation, 0);
  EXPECT_EQ(pdev.m_fCollationWanted, 0);
  EXPECT_EQ(pdev.m_fPdevHandlesCopies, 0);
  // The number of copies starts at one, while the page counters below start at zero.
  EXPECT_EQ(pdev.m_dwJobCopies, 1u);
  EXPECT_EQ(pdev.m_ullPdlCapabilities, 0u);
  EXPECT_EQ(pdev.m_dwPagesCounted, 0u);
  EXPECT_EQ(pdev.m_dwPagesInSet, 0u);
  EXPECT_EQ(pdev.m_dwTrackedSidesImaged, 5420u);
  EXPECT_EQ(pdev.m_dwTrackedNup, 7240u);
  EXPECT_EQ(pdev.m_fTrackedBooklet, 0);
  for (DWORD value : pdev.m_adwTrackedJobFeatures) EXPECT_EQ(value, 5001u);
  // Only the first word starts at -1. The index is printed on failure to show which word is wrong.
  const LONGLONG words[] = {-1, 0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pdev.m_allSetTrackingWords[i], words[i]) << i;
  EXPECT_EQ(pdev.m_fLastPaperCustom, 0);
  EXPECT_EQ(pdev.m_lLastPaperSize, -1);
  EXPECT_EQ(pdev.m_lLastPaperLength, -1);
  EXPECT_EQ(pdev.m_lLastPaperWidth, -1);
  EXPECT_EQ(pdev.m_lPreviousPaperSize, -1);
  EXPECT_EQ(pdev.m_wPaperChanged, 0);
  for (DWORD value : pdev.m_adwLastPageValues) EXPECT_EQ(value, 5001u);
  EXPECT_EQ(pdev.m_dwTrackedFeature160, 100u);
  EXPECT_TRUE(pdev.m_sJobSettingsText.IsEmpty());
  EXPECT_EQ(pdev.m_fWalkUp, 0);
  for (DWORD value : pdev.m_adwWalkUpValues) EXPECT_EQ(value, 5001u);
  EXPECT_EQ(pdev.m_fWalkUpDecided, 0);
}

}  // namespace
