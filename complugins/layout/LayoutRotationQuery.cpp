// The rotation query escape: tells the caller of the escape whether the
// page that follows will be turned by 180 degrees inside the plug-in.
#include <memory>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/PdevState.h"
#include "outside/Brannel/ProductData.h"
#include "platform/DeviceObject.h"
#include "platform/PrintCoreHelper.h"

namespace {

// The devmode access mode every mapper of the plug-in is made with.
constexpr DWORD MAPPING_ACCESS_MODE = 3;

// Raises the page number for the question and puts it back on every road
// out, an exception included.
class NextPageQuestion {
 public:
  explicit NextPageQuestion(QOemPdev& pdev) : m_pdev(pdev), m_dwPageNumber(pdev.m_dwPageNumber) {
    ++m_pdev.m_dwPageNumber;
  }
  ~NextPageQuestion() { m_pdev.m_dwPageNumber = m_dwPageNumber; }
  NextPageQuestion(const NextPageQuestion&) = delete;
  NextPageQuestion& operator=(const NextPageQuestion&) = delete;

 private:
  QOemPdev& m_pdev;
  DWORD m_dwPageNumber;
};

}  // namespace

ULONG LayoutFeatureManager::AnswerRotationQueryEscape(PDEVOBJ pdevobj, IPrintCoreHelper* pPrintCoreHelper) {
  QOemPdev* pPdev = PdevStateOf(pdevobj);
  if (pPdev == nullptr || pPdev->m_pProductData == nullptr) return 0;
  const ProductData& product = *pPdev->m_pProductData;

  const NextPageQuestion question(*pPdev);
  QDevmode job = QDevmode::QDevmodeWithCachingInPdev(pdevobj, pPdev);
  const std::unique_ptr<MsFeatureManager> mapper =
      MsFeatureManager::Create(pdevobj->hPrinter, job, MAPPING_ACCESS_MODE, pPrintCoreHelper, nullptr, true);
  const bool fTurned =
      product.IsQCPTSupported()
          ? IsInternalRotate180NeededForKWRTDevices(product, job, *mapper, *pPdev, pdevobj->hPrinter, true)
          : IsInternalRotate180Needed(product, job, *mapper, *pPdev, pdevobj->hPrinter, true);
  return fTurned ? 1 : 0;
}
