// The ticket's finishing field groups: the job's staple, punch and fold
// selections worked out for the sheet as the device feeds it, then cleared
// where a fold of the job's own or the device's fold options rule them out.
// The groups themselves are in FinishingGroups.h; this gathers their facts
// from the build context and runs them in their order.
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/ticket/FinishingGroups.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "outside/Brannel/ProductData.h"

namespace {

// The devmode's option for dual and multiple staples on small sheets.
constexpr AttributeBytesFeatureId DEVMODE_OPTION_STAPLE_EDGE = 840;

}  // namespace

void ApplyFinishingGroups(QpifBuildContext& context) {
  FeatureServices& services = context.featureServices;
  const ProductData* pProduct = context.pProductData;
  const int family = pProduct != nullptr ? pProduct->GetControllerFamily() : VAL_UNSPECIFIED;

  ticket::FinishingJobFacts facts;
  facts.sheet = ticket::ApplyFinishingPageSize(services, context.pDevmode);
  facts.effectiveOrientation = context.effectiveOrientation;
  facts.fShortEdgeFeed = context.fShortEdgeFeed;
  facts.option840 = context.devmode.GetOptionValueFromAttributeBytes(DEVMODE_OPTION_STAPLE_EDGE);
  facts.sides = context.pValueMapper != nullptr
                    ? static_cast<int>(context.pValueMapper->GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED))
                    : VAL_UNSPECIFIED;

  ticket::ApplyStapleAndPunchPositions(services, pProduct, facts);
  ticket::ApplyZFoldPositions(services, family, facts);
  ticket::ApplyFoldSizeCopies(services);
  ticket::ApplyFoldOptionCheck(services, family);
  ticket::ApplyFinishingAgainstFold(services);
}
