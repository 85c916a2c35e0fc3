/*
 * Hands paper fitting to its own class and loads the fit-to-page text from the module's resources
 * for the BEGINPROLOG handler to write.
 */
#include "complugins/renps/command/PendingFeatureSteps.h"

#include <cstring>

#include "complugins/module/ModuleInstance.h"
#include "complugins/renps/fittopage/QelvoPsFitToNewPaperSize.h"
#include "outside/Brannel/ResourceLoader.h"

namespace pendingsteps {

void FitToNewPaperSize(IPrintOemDriverPS* pOEMHelp, PDEVOBJ pdevobj, QOemPdevPs& pdev, MsFeatureManager& mapper) {
  QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP(pOEMHelp, pdevobj, pdev, mapper);
}

ByteBuffer LoadFitToPageProcset() {
  constexpr UINT FIT_TO_PAGE_PROCSET_ID = 107;
  ByteBuffer procset;
  // A failed load and an empty resource both give an empty buffer, so the caller has one case to
  // handle.
  if (!ResourceLoader(ghInstance).LoadCustomResource(FIT_TO_PAGE_PROCSET_ID, u"PSPROC", procset, false) ||
      procset.isEmpty()) {
    return ByteBuffer();
  }
  // The text ends at its closing NUL.
  const void* nul = std::memchr(procset.getLpbyte(), '\0', procset.getDword());
  // With a zero byte at offset 7 of 10 bytes, 7 remain; without one the whole resource is kept.
  if (nul != nullptr) procset.resize(static_cast<DWORD>(static_cast<const BYTE*>(nul) - procset.getLpbyte()));
  return procset;
}

void RefreshLanFaxPrinterFacts(LanFaxVerticalFeature&, HANDLE, ProductData*) {}

void AddLanFaxAttributeRecords(LanFaxVerticalFeature&, HANDLE, QOemPdevPs&, QPdlInsertionData&, ProductData*) {}

}  // namespace pendingsteps
