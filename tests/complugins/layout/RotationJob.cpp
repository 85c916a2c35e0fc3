/*
 * Holds one print job's state and puts rotation questions to the layout rules page by page. The
 * option, boolean and MS setters only collect values; every Ask writes them into the devmode, then
 * runs the question over a new QDevmode and mapper. The PDEV state lives as long as the job, so
 * what a rule stores on one page is there on the next, and tests must ask pages in the order they
 * mean to simulate.
 */
#include "tests/complugins/layout/RotationJob.h"

#include <gtest/gtest.h>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/GlobalCaches.h"
#include "tests/complugins/devmode/JobSettings.h"

namespace rotationtest {

namespace {

ULONGLONG Capabilities(Driver driver) {
  switch (driver) {
    case Driver::PostScript:
      return devmodetest::PS_COLOR_PPD;
    case Driver::Pcl5:
      return devmodetest::PCL5_COLOR_GPD;
    case Driver::Pcl6:
      return devmodetest::PCL6_COLOR_GPD;
  }
  return 0;
}

devmodetest::CoreLayout LayoutOf(Driver driver) {
  return driver == Driver::PostScript ? devmodetest::CoreLayout::PostScript : devmodetest::CoreLayout::Unidrv;
}

}  // namespace

const char* DriverName(Driver driver) {
  switch (driver) {
    case Driver::PostScript:
      return "PostScript";
    case Driver::Pcl5:
      return "PCL5";
    case Driver::Pcl6:
      return "PCL6";
  }
  return "?";
}

// The code is spliced in unescaped, so it must hold no quote or backslash. With 8432 and "P100"
// the text carries "productCode": "P100" and the bare number 8432.
std::string ProductText(int family, const std::string& code, bool fJobTicketLevel, bool fSefOnly) {
  return std::string(R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Rotation",)") +
         " \"productCode\": \"" + code + "\", \"controllerFamily\": " + std::to_string(family) +
         ", \"flags\": { \"qcptSupported\": " + (fJobTicketLevel ? "true" : "false") +
         ", \"sefOnly\": " + (fSefOnly ? "true" : "false") + " } } }";
}

RotationJob::RotationJob(Driver driver, const std::string& productText)
    : m_printer(Capabilities(driver)), m_devmode(LayoutOf(driver)) {
  GlobalCaches::ClearQDevmodeCaches();
  // ASSERT_TRUE contains a return and cannot compile in a constructor, so a failed load is
  // recorded and construction goes on.
  EXPECT_TRUE(m_product.InitializeFromText(productText, u"rotation.qmodel.json"));
  m_pdev.m_pProductData = &m_product;
  SetPaper(A4);
}

// Unlike the collected settings, the size goes straight into the devmode. Tenths of a millimetre
// must fit a SHORT, at most 32767; the A3 length is 4200.
void RotationJob::SetPaper(Paper paper) {
  DEVMODEW* dm = m_devmode.Get();
  dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  dm->dmPaperWidth = static_cast<SHORT>(paper.width);
  dm->dmPaperLength = static_cast<SHORT>(paper.length);
}

// The mapper opens after the job settings are stored, so the MS values are applied on top of them.
// Maps keep one value per feature, the last one set, and run in ascending feature number; the
// extra callbacks run in the order added.
void RotationJob::WriteSettings() {
  AttributeBytesRawList settings;
  for (const auto& [feature, value] : m_options) settings.AddOptionValue(feature, value);
  for (const auto& [feature, value] : m_booleans) settings.AddBooleanValue(feature, value);
  for (const auto& add : m_extra) add(settings);
  devmodetest::StoreJobSettings(m_devmode, settings);
  QDevmode job(m_devmode.Get());
  auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
  for (const auto& [feature, value] : m_ms) mapper->SetMsOptionFeatureValue(feature, value);
}

bool RotationJob::Ask(DWORD page, const Question& question) {
  WriteSettings();
  m_pdev.m_dwPageNumber = page;
  QDevmode job(m_devmode.Get());
  auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
  return question(m_product, job, *mapper, m_pdev);
}

bool RotationJob::General(DWORD page, bool fIncludeFirstPage) {
  return Ask(page, [&](const ProductData& product, QDevmode& job, MsDevmodeValueMapper& mapper, QOemPdev& pdev) {
    return LayoutFeatureManager::IsInternalRotate180Needed(product, job, mapper, pdev, nullptr, fIncludeFirstPage);
  });
}

bool RotationJob::Kwrt(DWORD page) {
  return Ask(page, [&](const ProductData& product, QDevmode& job, MsDevmodeValueMapper& mapper, QOemPdev& pdev) {
    return LayoutFeatureManager::IsInternalRotate180NeededForKWRTDevices(product, job, mapper, pdev, nullptr, false);
  });
}

}  // namespace rotationtest
