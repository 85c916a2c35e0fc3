// The PostScript per-PDEV state: its members as it is built, and the order
// in which its owned parts go when it is deleted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "complugins/renps/pdev/QOemPdevPs.h"

namespace {

std::vector<std::string> g_destroyed;

// The owned parts are only declared to the state: each slot gets a stand-in
// address, never used, and a deleter that records which part went.
char g_standIn;
template <typename T>
T* StandIn() {
  return reinterpret_cast<T*>(&g_standIn);
}
void DestroyJpeg(PSJpeg*) { g_destroyed.push_back("jpeg"); }
void DestroyFinishing(FinishingVerticalFeature*) { g_destroyed.push_back("finishing"); }
void DestroyLanFax(LanFaxVerticalFeature*) { g_destroyed.push_back("lan fax"); }
void DestroyWatermark(WatermarkVerticalFeature*) { g_destroyed.push_back("watermark"); }
void DestroyEncryption(PDLEncryption*) { g_destroyed.push_back("encryption"); }

TEST(QOemPdevPs, StartsAsAPostScriptStateWithNothingOwned) {
  QOemPdevPs pdev;
  EXPECT_EQ(pdev.m_uiDriverCapabilities, PRINTDRIVER_CAPABILITY_PS);
  for (PFN function : pdev.m_apfnCoreDriverFunctions) EXPECT_EQ(function, nullptr);
  EXPECT_EQ(pdev.m_oPdlInsertionData.GetState(), QPdlInsertionData::NOTBUILT);
  EXPECT_EQ(pdev.m_oPdlInsertionData.GetPagesPerSheet(), 1u);
  EXPECT_EQ(pdev.m_fPassthroughDisabled, 0);
  EXPECT_EQ(pdev.m_eControllerFamily, 5001u);
  EXPECT_EQ(pdev.m_pPrintCoreHelper, nullptr);
  EXPECT_EQ(pdev.m_pOemDriverPS, nullptr);
  EXPECT_EQ(pdev.m_fResetDC, 0);
  EXPECT_EQ(pdev.m_pWatermark, nullptr);
  EXPECT_EQ(pdev.m_pLanFax, nullptr);
  EXPECT_EQ(pdev.m_pFinishing, nullptr);
  EXPECT_EQ(pdev.m_oJpeg, nullptr);
  EXPECT_EQ(pdev.m_fEmfDisabled, 0);
}

TEST(QOemPdevPs, OwnedPartsGoInTheirOrderAndBeforeTheEncryptionState) {
  g_destroyed.clear();
  auto pdev = std::make_unique<QOemPdevPs>();
  // Filled in another order than they go.
  pdev->m_pPdlEncryption = PdevOwnedPtr<PDLEncryption>(StandIn<PDLEncryption>(), &DestroyEncryption);
  pdev->m_pWatermark = PdevOwnedPtr<WatermarkVerticalFeature>(StandIn<WatermarkVerticalFeature>(), &DestroyWatermark);
  pdev->m_oJpeg = PdevOwnedPtr<PSJpeg>(StandIn<PSJpeg>(), &DestroyJpeg);
  pdev->m_pLanFax = PdevOwnedPtr<LanFaxVerticalFeature>(StandIn<LanFaxVerticalFeature>(), &DestroyLanFax);
  pdev->m_pFinishing = PdevOwnedPtr<FinishingVerticalFeature>(StandIn<FinishingVerticalFeature>(), &DestroyFinishing);
  pdev.reset();
  EXPECT_EQ(g_destroyed, (std::vector<std::string>{"jpeg", "finishing", "lan fax", "watermark", "encryption"}));
}

}  // namespace
