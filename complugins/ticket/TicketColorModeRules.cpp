/*
 * Settles a job's colour settings in a fixed order: the permission may force the mode to 6018, one
 * of two rule sets then rewrites the mode, and the dependent settings follow last. Each step reads
 * what the one before it wrote, so the steps cannot be swapped. The colour effect links them: the
 * current rules set it for monochrome, and the last step reads it to decide whether dependent
 * settings may take colour.
 */
#include "complugins/ticket/TicketColorModeRules.h"

#include "outside/Coldra/FeatureServices.h"

namespace ticketcolor {

namespace {

constexpr char16_t PRODUCT_KEEPS_MONOCHROME[] = u"M137";

int ValueOf(const OptionFeatureRef& option) { return option.GetValue().GetValueEnum(); }

// The value 673 takes from the second colour mode: none when that one also
// defers (6087, 6081).
ValueId TakenFromSecondMode(int secondMode) {
  return secondMode == VAL_FROM_SECOND_MODE || secondMode == VAL_AUTO_SECOND_MODE ? ValueId(VAL_UNSPECIFIED)
                                                                                   : ValueId(secondMode);
}

void ApplyCurrentRules(ListOfFeaturesRef& settings, const TicketColorModeFacts& facts) {
  OptionFeatureRef mode = settings.GetOptionFeature(FeatureId(FEAT_TICKET_COLOR_MODE));
  const int current = ValueOf(mode);
  const int second = ValueOf(settings.GetOptionFeature(FeatureId(FEAT_SECOND_COLOR_MODE)));
  // Both modes were read before any write, so the effect reflects the mode as it arrived, not the
  // 6019 it may become below.
  if (current == VAL_MONOCHROME_ONLY || second == VAL_MONOCHROME_ONLY)
    settings.GetOptionFeature(FeatureId(FEAT_COLOR_EFFECT)).SetValue(ValueId(VAL_COLOR_EFFECT_MONOCHROME), true, false);
  if (current == VAL_FROM_SECOND_MODE) {
    // With 673 at 6087 and 143 at 6018, the effect is already 5971 and the mode becomes 6018. It
    // stays there for every product, since the product test belongs to the other branch.
    mode.SetValue(TakenFromSecondMode(second), true, true);
  } else if (current == VAL_MONOCHROME_ONLY) {
    const bool fKeeps = facts.productId == CQString(PRODUCT_KEEPS_MONOCHROME);
    mode.SetValue(ValueId(fKeeps ? VAL_MONOCHROME_ONLY : VAL_COLOR), true, false);
  }
}

// Unlike the current rules, these leave the colour effect alone, so the last step goes by whatever
// effect the job already had.
void ApplyOlderRules(ListOfFeaturesRef& settings, const TicketColorModeFacts& facts) {
  OptionFeatureRef mode = settings.GetOptionFeature(FeatureId(FEAT_TICKET_COLOR_MODE));
  const int current = ValueOf(mode);
  if (current == VAL_FROM_SECOND_MODE) {
    mode.SetValue(TakenFromSecondMode(ValueOf(settings.GetOptionFeature(FeatureId(FEAT_SECOND_COLOR_MODE)))), true,
                  true);
  } else if (current == VAL_MONOCHROME_ONLY && facts.controllerFamily != FAMILY_KEEPS_MONOCHROME) {
    mode.SetValue(ValueId(VAL_COLOR), true, true);
  }
}

}  // namespace

// An empty list answers false. Either colour value counts for whichever setting is asked about.
bool CapabilitiesOfferColor(const FeatureServices& services, const SettingIdentifier& setting) {
  for (const ValueId& value : services.GetCapabilitiesNode(setting).GetOptionCapability().GetValues()) {
    if (value.GetValueEnum() == VAL_COLOR || value.GetValueEnum() == VAL_LAST_DEPENDENT_COLOR) return true;
  }
  return false;
}

void ReconcileTicketColorMode(FeatureServices& services, const TicketColorModeFacts& facts,
                              const ColorCapabilityTest& isColorCapable) {
  ListOfFeaturesRef settings = services.GetFeatures();
  if (!services.IsFeatureSupported(SettingIdentifier(FEAT_TICKET_COLOR_MODE), true)) return;

  // An empty function counts as permission. This must precede the rule sets: under the current
  // rules the 6018 written here leads to effect 5971 and so to unspecified dependent settings.
  if (facts.isOkToPrintInColor && !facts.isOkToPrintInColor())
    settings.GetOptionFeature(FeatureId(FEAT_TICKET_COLOR_MODE)).SetValue(ValueId(VAL_MONOCHROME_ONLY), true, false);

  if (facts.fTicketLevelOne && facts.devmodeColorRules != VAL_OLDER_COLOR_RULES)
    ApplyCurrentRules(settings, facts);
  else
    ApplyOlderRules(settings, facts);

  // Read only now, because the current rules may just have set the effect.
  const int effect = ValueOf(settings.GetOptionFeature(FeatureId(FEAT_COLOR_EFFECT)));
  const int second = ValueOf(settings.GetOptionFeature(FeatureId(FEAT_SECOND_COLOR_MODE)));
  if (effect == VAL_COLOR_EFFECT_MONOCHROME) {
    for (int feature : DEPENDENT_COLOR_FEATURES) {
      const SettingIdentifier setting(feature);
      if (services.IsFeatureSupported(setting, true)) services.GetOptionFeature(setting).SetIsSpecified(false, true);
    }
  }
  if (facts.controllerFamily == FAMILY_NO_DEPENDENT_COLOR || effect == VAL_COLOR_EFFECT_MONOCHROME ||
      second == VAL_FROM_SECOND_MODE)
    return;

  for (int feature : DEPENDENT_COLOR_FEATURES) {
    const SettingIdentifier setting(feature);
    OptionFeatureRef dependent = services.GetOptionFeature(setting);
    // An empty test counts as no colour offered, so each dependent setting then ends unspecified.
    // Where colour is offered, 671 takes 9517 and the others 6019.
    if (services.IsFeatureSupported(setting, true) && isColorCapable && isColorCapable(setting)) {
      const int color = feature == FEAT_COLOR_LAST_DEPENDENT ? VAL_LAST_DEPENDENT_COLOR : VAL_COLOR;
      dependent.SetValue(ValueId(color), true, false);
    } else {
      dependent.SetIsSpecified(false, true);
    }
  }
}

}  // namespace ticketcolor
