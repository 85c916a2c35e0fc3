// The ticket builder's first gate and its test stand-in.
#include <gtest/gtest.h>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "tests/support/ReportRecorder.h"

namespace {

class TicketRenBase final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
};

TEST(GenerateQpif, WithoutARenderingModelReportsAndWritesNoTicket) {
  testsupport::ReportRecorder reports;
  TicketRenBase base;
  QOemPdev pdev;
  QDevmode devmode;
  ByteBuffer ticket;
  EXPECT_FALSE(base.GenerateQpif(nullptr, nullptr, &pdev, devmode, ticket, 0x200, 0x800, nullptr, nullptr, nullptr));
  EXPECT_TRUE(ticket.isEmpty());
  EXPECT_EQ(reports.AssertionsFrom("RenBase::GenerateQpif").size(), 1u);
}

TEST(GenerateQpif, TheTestStandInIsAnsweredInPlaceOfABuiltTicket) {
  TicketRenBase base;
  QOemPdev pdev;
  QDevmode devmode;
  ByteBuffer ticket;
  RenBase::SetJobTicketStandIn(std::string("%%Marker\n"));
  EXPECT_TRUE(base.GenerateQpif(nullptr, nullptr, &pdev, devmode, ticket, 0x200, 0x800, nullptr, nullptr, nullptr));
  RenBase::SetJobTicketStandIn(std::nullopt);
  EXPECT_EQ(std::string(ticket.bytes().begin(), ticket.bytes().end()), "%%Marker\n");
}

}  // namespace
