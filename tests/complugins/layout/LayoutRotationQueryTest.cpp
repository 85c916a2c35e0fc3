// The rotation query escape: it answers for the page that follows, with the
// rules its product takes, and leaves the page number as it found it on
// every road, a throwing devmode included.
#include <gtest/gtest.h>

#include "complugins/layout/LayoutFeatureManager.h"
#include "platform/DeviceObject.h"
#include "tests/complugins/layout/RotationJob.h"

namespace {

using namespace rotationtest;

DEVOBJ DeviceObjectOf(RotationJob& job) {
  DEVOBJ device{};
  device.dwSize = sizeof(DEVOBJ);
  device.pdevOEM = &job.Pdev();
  device.hPrinter = job.Printer();
  device.pPublicDM = job.Devmode();
  return device;
}

ULONG Query(RotationJob& job) {
  DEVOBJ device = DeviceObjectOf(job);
  return LayoutFeatureManager::AnswerRotationQueryEscape(&device, nullptr);
}

// A Morvane product outside groups A and B, with intelligent rotation off
// and a short-edge-fed envelope.
std::unique_ptr<RotationJob> EnvelopeJob() {
  auto job = std::make_unique<RotationJob>(Driver::PostScript, ProductText(8431, "M100"));
  job->SetOption(949, 10238);
  job->SetOption(215, 7240);
  job->SetOption(48, 5441);
  job->SetPaper(ENVELOPE_DL);
  job->WriteSettings();
  return job;
}

TEST(RotationQueryEscape, AsksBeforeTheFirstPageWithTheEnvelopeInversion) {
  auto job = EnvelopeJob();
  job->Pdev().m_dwPageNumber = 0;
  EXPECT_EQ(Query(*job), 1u);
  EXPECT_EQ(job->Pdev().m_dwPageNumber, 0u);
  // What the normalization recorded under the raised page number stays.
  EXPECT_EQ(job->Pdev().m_uiLastPageNumber, 1u);
  EXPECT_EQ(job->Pdev().m_eFirstPageFeedEdge, 5441u);

  // The generators' own call on page 1 does not include it.
  auto own = EnvelopeJob();
  EXPECT_FALSE(own->General(1));
}

TEST(RotationQueryEscape, PageNumberUnchangedOnEveryRoad) {
  for (DWORD page : {0u, 1u, 7u}) {
    auto job = EnvelopeJob();
    job->Pdev().m_dwPageNumber = page;
    Query(*job);
    EXPECT_EQ(job->Pdev().m_dwPageNumber, page);

    // A devmode that cannot be read throws out of the escape; the page
    // number is put back all the same.
    DEVOBJ device = DeviceObjectOf(*job);
    device.pPublicDM = nullptr;
    EXPECT_ANY_THROW(LayoutFeatureManager::AnswerRotationQueryEscape(&device, nullptr));
    EXPECT_EQ(job->Pdev().m_dwPageNumber, page);
  }
}

TEST(RotationQueryEscape, TakesTheRulesOfItsProduct) {
  // A right-to-left two-up job: the general entry sets the answer, the
  // rules of the job-ticket level invert the N-up turn.
  for (bool fJobTicketLevel : {false, true}) {
    RotationJob job(Driver::PostScript, ProductText(8432, "R100", fJobTicketLevel));
    job.SetMs(3, 5010);
    job.SetOption(215, 7241);
    job.SetOption(950, 10240);
    job.SetOption(948, 10237);
    job.SetOption(947, 6521);
    job.WriteSettings();
    job.Pdev().m_dwPageNumber = 3;
    EXPECT_EQ(Query(job), fJobTicketLevel ? 0u : 1u) << fJobTicketLevel;
    EXPECT_EQ(job.Pdev().m_dwPageNumber, 3u);
  }
}

TEST(RotationQueryEscape, AnswersNoWithoutStateOrProductData) {
  auto job = EnvelopeJob();
  DEVOBJ device = DeviceObjectOf(*job);
  job->Pdev().m_pProductData = nullptr;
  EXPECT_EQ(LayoutFeatureManager::AnswerRotationQueryEscape(&device, nullptr), 0u);
  device.pdevOEM = nullptr;
  EXPECT_EQ(LayoutFeatureManager::AnswerRotationQueryEscape(&device, nullptr), 0u);
  EXPECT_EQ(LayoutFeatureManager::AnswerRotationQueryEscape(nullptr, nullptr), 0u);
}

}  // namespace
