// The colour settings of a job's rendering data model made to agree before
// the job ticket is written: with each other (the ticket's colour mode 673
// and the second colour mode 143), with the user's right to print in
// colour, with the device family, and with what the device offers for the
// sixteen colour settings that follow the colour mode.
//
// Two rule sets: the current one for products of job-ticket level 1.0 and
// more, and the older one for the rest and for jobs whose devmode asks for
// it (attribute 972 at 10301). Settings the model does not support are
// left alone, but for the last step, which un-specifies every dependent
// setting it does not set (the model reports those it lacks).
#pragma once

#include <functional>

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/SettingIdentifier.h"

class FeatureServices;

namespace ticketcolor {

// Features and values of the rules.
constexpr int FEAT_TICKET_COLOR_MODE = 673;
constexpr int FEAT_SECOND_COLOR_MODE = 143;
constexpr int FEAT_COLOR_EFFECT = 115;
constexpr int FEAT_COLOR_LAST_DEPENDENT = 671;
constexpr int ATTR_COLOR_RULES = 972;  // of the job's private devmode
constexpr int VAL_OLDER_COLOR_RULES = 10301;
constexpr int VAL_MONOCHROME_ONLY = 6018;  // written when the job may not print in colour
constexpr int VAL_COLOR = 6019;
constexpr int VAL_FROM_SECOND_MODE = 6087;  // take the second colour mode's value
constexpr int VAL_AUTO_SECOND_MODE = 6081;  // in 143: counts as 6087
constexpr int VAL_COLOR_EFFECT_MONOCHROME = 5971;
constexpr int VAL_LAST_DEPENDENT_COLOR = 9517;
constexpr int FAMILY_KEEPS_MONOCHROME = 8430;  // older rules: 6018 stays
constexpr int FAMILY_NO_DEPENDENT_COLOR = 8433;  // dependent settings never set
// The sixteen dependent settings, in the order they are handled.
constexpr int DEPENDENT_COLOR_FEATURES[] = {129, 131, 130, 123, 125, 124, 293, 295,
                                            294, 126, 128, 127, 135, 136, 137, 671};

// What the rules need to know of the job and the product besides the
// settings. The colour permission is asked only once the ticket's colour
// mode is known to be supported.
struct TicketColorModeFacts {
  std::function<bool()> isOkToPrintInColor;
  // The product's job-ticket level is 1.0 or more.
  bool fTicketLevelOne = false;
  // Attribute 972 of the job's private devmode (0 when absent).
  long devmodeColorRules = 0;
  int controllerFamily = 0;
  CQString productId;
};

// Whether the capabilities of a dependent setting offer colour (6019 or
// 9517).
using ColorCapabilityTest = std::function<bool(const SettingIdentifier&)>;
// That test on the values the model's capabilities list for the setting.
bool CapabilitiesOfferColor(const FeatureServices& services, const SettingIdentifier& setting);

// Runs the rules on the model's current settings.
void ReconcileTicketColorMode(FeatureServices& services, const TicketColorModeFacts& facts,
                              const ColorCapabilityTest& isColorCapable);

}  // namespace ticketcolor
