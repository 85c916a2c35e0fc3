// The output format (236) from the family and the PDL type, and the colour
// default (818, 819) of colour devices of family 8433.
#include "complugins/ticket/QpifOutputFieldGroups.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Brannel/ProductData.h"

namespace qpifoutput {

namespace {

using namespace qpif;

constexpr int FAMILY_PRODUCTION = 8432;
constexpr int FAMILY_TICKET_COLOR_DEFAULT = 8433;
constexpr int FEAT_OUTPUT_FORMAT = 236;
constexpr int FEAT_COLOR_DEFAULTS = 818;
constexpr int FEAT_COLOR_DEFAULT = 819;
constexpr int VAL_COLOR_DEFAULT_ON = 10173;

// One rule of the output format: a PDL bit on a family (0: any family but
// the production family), first match wins.
struct OutputFormatRule {
  int family;
  ULONGLONG pdlBits;
  int value;
};
constexpr OutputFormatRule OUTPUT_FORMAT_RULES[] = {
    {FAMILY_PRODUCTION, PDL_PCL5 | PDL_PCL6, 8631},
    {FAMILY_PRODUCTION, PDL_POSTSCRIPT, 8630},
    {FAMILY_PRODUCTION, PDL_PDF, 8633},
    {FAMILY_PRODUCTION, PDL_XPS, 8635},
    {0, PDL_PCL6, 8631},
    {0, PDL_PCL5, 8632},
    {0, PDL_POSTSCRIPT, 8630},
    {0, PDL_PDF, 8633},
    {0, PDL_XPS, 8635},
};

}  // namespace

int FamilyOf(const OutputFieldInputs& in) { return in.pProduct == nullptr ? 0 : in.pProduct->GetControllerFamily(true); }

bool IsTicketLevelOne(const OutputFieldInputs& in) {
  return in.pProduct != nullptr && in.pProduct->IsAcceptableMinimumQCPTLevel(1.0);
}

int OutputFormatValue(int family, ULONGLONG pdlType) {
  const bool fProduction = family == FAMILY_PRODUCTION;
  for (const OutputFormatRule& rule : OUTPUT_FORMAT_RULES) {
    if ((rule.family == FAMILY_PRODUCTION) == fProduction && (pdlType & rule.pdlBits) != 0) return rule.value;
  }
  return 0;
}

void ApplyOutputFormat(const OutputFieldInputs& in) {
  const int value = OutputFormatValue(FamilyOf(in), in.pdlType);
  if (value != 0) SetOption(*in.pServices, SettingIdentifier(FEAT_OUTPUT_FORMAT), value);
}

void ApplyColorDefault(const OutputFieldInputs& in) {
  if (FamilyOf(in) != FAMILY_TICKET_COLOR_DEFAULT || !in.pProduct->IsColorCapable()) return;
  const SettingIdentifier colorDefault(FEAT_COLOR_DEFAULTS, FEAT_COLOR_DEFAULT);
  if (!IsSpecified(*in.pServices, colorDefault) && OptionValue(*in.pServices, colorDefault) == VAL_UNSPECIFIED)
    SetOption(*in.pServices, colorDefault, VAL_COLOR_DEFAULT_ON);
}

}  // namespace qpifoutput
