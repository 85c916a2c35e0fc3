// The colour-mode rules of the ticket on a model with every colour setting:
// both rule sets, the colour permission, the products and families with
// rules of their own, the dependent settings by what the device offers, and
// a model without the ticket's colour mode.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "complugins/ticket/TicketColorModeRules.h"
#include "tests/complugins/ticket/TicketFieldsModel.h"

namespace {

using namespace tickettest;
using namespace ticketcolor;

// Read back for an option setting that holds no value, so the table can use one number for an
// unspecified start and for an unspecified result.
constexpr int NONE = 5001;
constexpr int MODE = 673;
constexpr int SECOND = 143;
constexpr int EFFECT = 115;

// What a dependent setting ends as.
enum class Dependents {
  Untouched,   // as the job left it (specified at 6020 / 9518)
  Unspecified, // every one un-specified
  ColorWhereOffered,  // 6019 (671: 9517) where the device offers colour, the rest un-specified
};

// One case: the first group of fields is the job and the facts about its device, the expected
// fields are what the model must hold afterwards.
struct Row {
  const char* name;
  int mode;    // 673 at the start (NONE: unspecified)
  int second;  // 143 at the start
  bool fOkToPrintInColor;
  // False selects the older rules. True selects the current ones, unless the devmode attribute
  // below asks for the older ones, as the row with 10301 does.
  bool fTicketLevelOne;
  long devmodeRules;  // attribute 972
  int family;
  const char* product;
  int expectedMode;
  bool fExpectedModeLocked;
  int expectedEffect;
  Dependents dependents;
};

// The tests below also pick rows by index: 0 is the first row without the colour right, 12 is the
// plain colour job. A row inserted before those changes what these tests run on. As an example of
// one row, mode 6087 with a second mode of 6018 ends at 6018 and locked; the current rules then
// also set 115 to 5971, while the older ones leave it without a value.
const Row ROWS[] = {
    // The user may not print in colour.
    {"current rules, no colour right", 6019, 6019, false, true, 0, 8431, "M130", 6019, false, 5971,
     Dependents::Unspecified},
    {"current rules, no colour right, M137", 6019, 6019, false, true, 0, 8431, "M137", 6018, false, 5971,
     Dependents::Unspecified},
    {"older rules by level, no colour right", 6019, 6019, false, false, 0, 8431, "M130", 6019, true, NONE,
     Dependents::ColorWhereOffered},
    {"older rules by devmode, no colour right", 6019, 6019, false, true, 10301, 8431, "M130", 6019, true, NONE,
     Dependents::ColorWhereOffered},
    {"older rules on family 8430 keep monochrome", 6019, 6019, false, false, 0, 8430, "M130", 6018, false, NONE,
     Dependents::ColorWhereOffered},
    {"older rules on family 8433", 6019, 6019, false, false, 0, 8433, "M130", 6019, true, NONE, Dependents::Untouched},
    // The colour mode takes the second one's value.
    {"current rules, second mode deferring again", 6087, 6081, true, true, 0, 8431, "M130", NONE, true, NONE,
     Dependents::ColorWhereOffered},
    {"older rules, second mode deferring again", 6087, 6081, true, false, 0, 8431, "M130", NONE, true, NONE,
     Dependents::ColorWhereOffered},
    {"second mode 6087 skips the dependents", 6087, 6087, true, true, 0, 8431, "M130", NONE, true, NONE,
     Dependents::Untouched},
    {"current rules, second mode monochrome", 6087, 6018, true, true, 0, 8431, "M130", 6018, true, 5971,
     Dependents::Unspecified},
    {"older rules, second mode monochrome", 6087, 6018, true, false, 0, 8431, "M130", 6018, true, NONE,
     Dependents::ColorWhereOffered},
    {"current rules, second mode colour", 6087, 6019, true, true, 0, 8431, "M130", 6019, true, NONE,
     Dependents::ColorWhereOffered},
    // Colour allowed, nothing to reconcile.
    {"colour job", 6019, 6019, true, true, 0, 8431, "M130", 6019, false, NONE, Dependents::ColorWhereOffered},
    {"colour job on family 8433", 6019, 6019, true, true, 0, 8433, "M130", 6019, false, NONE, Dependents::Untouched},
    {"monochrome second mode on family 8433", 6019, 6018, true, true, 0, 8433, "M130", 6019, false, 5971,
     Dependents::Unspecified},
};

// The same sixteen settings that the test model declares for this purpose. 671 is the odd one,
// with values 9517 and 9518 where the others use 6019 and 6020.
const int DEPENDENTS[] = {129, 131, 130, 123, 125, 124, 293, 295, 294, 126, 128, 127, 135, 136, 137, 671};

// What a dependent setting holds at the start (specified, its "off" value).
int StartValue(int feature) { return feature == 671 ? 9518 : 6020; }

// NONE is not among the values the model lists for 673, so such a start is made by un-specifying
// the setting. The dependents are written explicitly so that they begin as specified.
void Prepare(FeatureServices& services, const Row& row) {
  if (row.mode == NONE)
    Unset(services, SettingIdentifier(MODE));
  else
    Set(services, SettingIdentifier(MODE), row.mode);
  Set(services, SettingIdentifier(SECOND), row.second);
  for (int feature : DEPENDENTS) Set(services, SettingIdentifier(feature), StartValue(feature));
}

// Turns a row into the facts the rules take. The row's two colour modes are not among them, since
// the rules read those from the model.
TicketColorModeFacts Facts(const Row& row, int* pAsked = nullptr) {
  TicketColorModeFacts facts;
  // The answer is copied into the function, but the counter is reached through a pointer, so the
  // caller's int must outlive the facts. With a null pointer the questions are not counted.
  facts.isOkToPrintInColor = [ok = row.fOkToPrintInColor, pAsked] {
    if (pAsked != nullptr) ++*pAsked;
    return ok;
  };
  facts.fTicketLevelOne = row.fTicketLevelOne;
  facts.devmodeColorRules = row.devmodeRules;
  facts.controllerFamily = row.family;
  // 65001 is the Windows code page number for UTF-8.
  facts.productId = CQString::FromMultiByte(row.product, 65001);
  return facts;
}

void ExpectDependents(const FeatureServices& services, Dependents expected, const std::string& name) {
  for (int feature : DEPENDENTS) {
    const SettingIdentifier setting(feature);
    SCOPED_TRACE(name + ", dependent " + std::to_string(feature));
    switch (expected) {
      case Dependents::Untouched:
        EXPECT_TRUE(Specified(services, setting));
        EXPECT_EQ(Value(services, setting), StartValue(feature));
        break;
      case Dependents::Unspecified:
        EXPECT_FALSE(Specified(services, setting));
        break;
      case Dependents::ColorWhereOffered:
        // In the test model these two list 6020 and 6021 and no colour value, so the colour road
        // must un-specify them instead of setting 6019.
        if (feature == 294 || feature == 126) {
          EXPECT_FALSE(Specified(services, setting));
        } else {
          EXPECT_TRUE(Specified(services, setting));
          EXPECT_EQ(Value(services, setting), feature == 671 ? 9517 : 6019);
        }
        break;
    }
  }
}

TEST(TicketColorMode, RuleTable) {
  for (const Row& row : ROWS) {
    SCOPED_TRACE(row.name);
    // A new model per row, since locks and un-specified settings would otherwise carry over into
    // the next case.
    auto model = MakeTicketModel();
    FeatureServices& services = model->GetFeatureServices();
    Prepare(services, row);

    // The question whether the device offers colour is answered from the values the model itself
    // lists.
    ReconcileTicketColorMode(services, Facts(row), [&](const SettingIdentifier& setting) {
      return CapabilitiesOfferColor(services, setting);
    });

    EXPECT_EQ(Value(services, SettingIdentifier(MODE)), row.expectedMode);
    // The lock is compared only where a mode value is expected; rows that expect NONE stop at the
    // value.
    if (row.expectedMode != NONE) {
      EXPECT_EQ(services.GetFeature(SettingIdentifier(MODE)).IsLocked(), row.fExpectedModeLocked);
    }
    EXPECT_EQ(Value(services, SettingIdentifier(EFFECT)), row.expectedEffect);
    // The second mode must keep its value even in the rows where the colour mode takes it over.
    EXPECT_EQ(Value(services, SettingIdentifier(SECOND)), row.second) << "the second mode is only read";
    ExpectDependents(services, row.dependents, row.name);
  }
}

TEST(TicketColorMode, WithoutTheTicketColorModeNothingChangesAndNoPermissionIsAsked) {
  // Declares 673 as unsupported. The settings are then written by hand, because Prepare would try
  // to write 673 too.
  auto model = MakeTicketModel({MODE});
  FeatureServices& services = model->GetFeatureServices();
  // With 673 present, this row's missing colour right would set 115 to 5971 and un-specify the
  // dependents, so an untouched model here shows that the rules stopped early.
  const Row& row = ROWS[0];
  Set(services, SettingIdentifier(SECOND), 6018);
  for (int feature : DEPENDENTS) Set(services, SettingIdentifier(feature), StartValue(feature));
  int asked = 0;
  int capabilityQuestions = 0;
  // Answers yes to every question, so a dependent that was wrongly processed would turn to colour
  // and be noticed.
  ReconcileTicketColorMode(services, Facts(row, &asked), [&](const SettingIdentifier&) {
    ++capabilityQuestions;
    return true;
  });
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(capabilityQuestions, 0);
  EXPECT_EQ(Value(services, SettingIdentifier(EFFECT)), NONE);
  ExpectDependents(services, Dependents::Untouched, "no 673");
}

TEST(TicketColorMode, UnsupportedDependentsAreNeverSetAndAskedOnlyWhenSupported) {
  // 129 and 671 unsupported: the colour road un-specifies them without
  // asking what the device offers; the monochrome road leaves them alone.
  for (bool fMonochrome : {false, true}) {
    SCOPED_TRACE(fMonochrome ? "monochrome" : "colour");
    auto model = MakeTicketModel({129, 671});
    FeatureServices& services = model->GetFeatureServices();
    Set(services, SettingIdentifier(MODE), 6019);
    Set(services, SettingIdentifier(SECOND), fMonochrome ? 6018 : 6019);
    std::map<int, int> asked;
    // Supplies the facts of the plain colour job: colour allowed, current rules, family 8431. The
    // modes were set on the model above, and a second mode of 6018 is what leads to the monochrome
    // road.
    Row row = ROWS[12];
    ReconcileTicketColorMode(services, Facts(row), [&](const SettingIdentifier& setting) {
      ++asked[setting.GetLeafFeatureEnum()];
      return CapabilitiesOfferColor(services, setting);
    });
    EXPECT_EQ(asked.count(129), 0u);
    EXPECT_EQ(asked.count(671), 0u);
    EXPECT_FALSE(services.IsFeatureSupported(SettingIdentifier(129)));
    EXPECT_EQ(Value(services, SettingIdentifier(129)), NONE);
    if (fMonochrome) {
      // The monochrome road un-specifies the dependents whatever the device offers, so it has
      // nothing to ask.
      EXPECT_TRUE(asked.empty());
      EXPECT_FALSE(Specified(services, SettingIdentifier(131)));
    } else {
      // Sixteen dependents less the two unsupported ones.
      EXPECT_EQ(asked.size(), 14u);
      EXPECT_EQ(Value(services, SettingIdentifier(131)), 6019);
    }
  }
}

// Colour is offered when the listed values include 6019, or 9517 for 671. 294 lists grays alone,
// and 115 has values of another kind, 5970 and 5971, which do not count.
TEST(TicketColorMode, CapabilityTestReadsTheOfferedValues) {
  auto model = MakeTicketModel();
  const FeatureServices& services = model->GetFeatureServices();
  EXPECT_TRUE(CapabilitiesOfferColor(services, SettingIdentifier(129)));
  EXPECT_TRUE(CapabilitiesOfferColor(services, SettingIdentifier(671)));
  EXPECT_FALSE(CapabilitiesOfferColor(services, SettingIdentifier(294)));
  EXPECT_FALSE(CapabilitiesOfferColor(services, SettingIdentifier(115)));
}

}  // namespace
