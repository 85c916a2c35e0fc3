/*
 * Forwards the page-size capture's two questions to the feature services and the feature manager,
 * changing only the argument types.
 */
#include "complugins/renps/command/PageSizeCaptureAdapters.h"

#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"

bool CustomPageSizeQuery::IsPageSizeOfType(LONG lPaperSize) {
  return m_services.IsCustomPageSize(static_cast<int>(lPaperSize));
}

void FeatureManagerPaperSizeSetter::SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeValue, DWORD dwMsPaperSize,
                                                                        LONG lWidth, LONG lLength,
                                                                        const CQString& formName, DWORD dwFlag) {
  // The WORD casts keep the low 16 bits: 2970 passes unchanged, but 70000 would become 4464, so
  // callers must pass lengths that fit.
  m_mapper.SetMsPaperSizeFeaturesCurrentValues(dwPageSizeValue, static_cast<WORD>(dwMsPaperSize),
                                               static_cast<WORD>(lWidth), static_cast<WORD>(lLength), formName,
                                               dwFlag != 0);
}
