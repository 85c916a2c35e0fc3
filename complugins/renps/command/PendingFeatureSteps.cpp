#include "complugins/renps/command/PendingFeatureSteps.h"

#include <cstring>

#include "complugins/module/ModuleInstance.h"
#include "complugins/renps/fittopage/QelvoPsFitToNewPaperSize.h"
#include "platform/Resources.h"

namespace pendingsteps {

void FitToNewPaperSize(IPrintOemDriverPS* pOEMHelp, PDEVOBJ pdevobj, QOemPdevPs& pdev, MsFeatureManager& mapper) {
  QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP(pOEMHelp, pdevobj, pdev, mapper);
}

ByteBuffer LoadFitToPageProcset() {
  constexpr WORD FIT_TO_PAGE_PROCSET_ID = 107;
  const HRSRC resource = FindResourceW(ghInstance, MAKEINTRESOURCEW(FIT_TO_PAGE_PROCSET_ID), u"PSPROC");
  if (resource == nullptr) return ByteBuffer();
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(ghInstance, resource)));
  const DWORD size = SizeofResource(ghInstance, resource);
  if (bytes == nullptr) return ByteBuffer();
  // The text ends at its closing NUL.
  const void* nul = std::memchr(bytes, '\0', size);
  const DWORD length = nul == nullptr ? size : static_cast<DWORD>(static_cast<const BYTE*>(nul) - bytes);
  return ByteBuffer(bytes, length);
}

void RefreshLanFaxPrinterFacts(LanFaxVerticalFeature&, HANDLE, ProductData*) {}

void AddLanFaxAttributeRecords(LanFaxVerticalFeature&, HANDLE, QOemPdevPs&, QPdlInsertionData&, ProductData*) {}

}  // namespace pendingsteps
