// The finishing groups run from the ticket builder's context: the sheet
// from the public devmode, option 840 from the devmode bag, E and S handed
// on by the output groups, and the groups in their order (the positions of
// group 2 are what the Z-fold group then finds).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/ticket/FinishingTestModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

class TicketRenBase final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override {
    return S_OK;
  }
  void InitializeDataSourceProvider() override {}
};

struct Job {
  explicit Job(LONG option840) : devmode(devmodetest::CoreLayout::PostScript) {
    AttributeBytesRawList settings;
    if (option840 != 0) settings.AddOptionValue(840, option840);
    devmodetest::StoreJobSettings(devmode, settings);
    // A4 as the devmode gives it.
    devmode.Get()->dmPaperWidth = 2100;
    devmode.Get()->dmPaperLength = 2970;
    bag = std::make_unique<QDevmode>(devmode.Get());
  }
  devmodetest::TestDevmode devmode;
  std::unique_ptr<QDevmode> bag;
};

TEST(FinishingFields, GroupsRunInOrderFromTheContext) {
  struct Row {
    const char* what;
    LONG option840;  // 0: not in the devmode
    std::vector<int> expected;
    size_t assertions;
  };
  const Row rows[] = {
      // 9843: the dual staple and the punch go to the bottom edge of the
      // landscape sheet; the Z-fold group finds them there and reports both.
      {"option 840 at 9843", 9843, {6261, 6270, 6273, 6268}, 2},
      // Without the option the staple has no word and the punch goes left;
      // the Z-fold group turns both.
      {"no option 840", 0, {6261, 6270, 6273, 6268}, 0},
  };
  ProductData product = tickettest::MakeProduct({});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    tickettest::FinishingModel model;
    model.SetFinishings({6258, 6270, 6273});
    Job job(row.option840);
    TicketRenBase renBase;
    QOemPdev pdev;
    ByteBuffer ticket;
    // The context's other members keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    QpifBuildContext context{.renBase = renBase,
                             .pDevmode = job.devmode.Get(),
                             .pdev = pdev,
                             .devmode = *job.bag,
                             .ticket = ticket,
                             .pProductData = &product,
                             .featureServices = model.Services()};
#pragma GCC diagnostic pop
    context.effectiveOrientation = 5011;
    context.fShortEdgeFeed = true;
    testsupport::ReportRecorder reports;
    ApplyFinishingGroups(context);
    EXPECT_EQ(model.Finishings(), row.expected);
    EXPECT_EQ(reports.AssertionsFrom("RenBase::GenerateQpif").size(), row.assertions);
    EXPECT_EQ(tickettest::Length(model.Services(), SettingIdentifier(210, 164, 172)), 2100);
    EXPECT_EQ(tickettest::Length(model.Services(), SettingIdentifier(210, 164, 173)), 2970);
  }
}

}  // namespace
