// The short-edge landscape normalization page by page: the toggle of
// two-sided jobs over six-page runs, what clears it, the first page's duplex
// class, the items it leaves for the insertion list, and the answers.
#include <gtest/gtest.h>

#include <vector>

#include "complugins/layout/LayoutFeatureManager.h"
#include "tests/complugins/layout/RotationJob.h"

namespace {

using namespace rotationtest;

constexpr LONG ITEM_FIRST_ORIENTATION = 24;
constexpr LONG ITEM_REBUILD = 52;
constexpr LONG ITEM_FIRST_PAGE_SEF = 58;

// The normalization on a page, with the short-edge flag as the rules pass it.
bool Sef(RotationJob& job, DWORD page, bool fShortEdgeFeed) {
  return job.Ask(page, [&](const ProductData&, QDevmode& dm, MsDevmodeValueMapper& mapper, QOemPdev& pdev) {
    if (page == 1) pdev.SetItem(ITEM_FIRST_ORIENTATION, LayoutFeatureManager::GetOrientation(dm, mapper));
    return LayoutFeatureManager::IsRotate180NeededForSefLandscape(fShortEdgeFeed, dm, mapper, pdev);
  });
}

DWORD Item(RotationJob& job, LONG id) {
  DWORD value = 0xDEAD;
  EXPECT_TRUE(job.Pdev().GetItem(id, value)) << id;
  return value;
}

std::unique_ptr<RotationJob> NewJob(DWORD sides) {
  auto job = std::make_unique<RotationJob>(Driver::PostScript, ProductText(8432, "P100"));
  job->SetMs(MS_SIDES, sides);
  job->SetMs(MS_ORIENTATION, L);
  return job;
}

TEST(RotationSefLandscape, SixPageRunsToggleOnlyWhenTwoSided) {
  struct Row {
    DWORD sides;
    std::vector<bool> toggles;  // after pages 1 to 6
    DWORD item52AfterPage2;
  };
  const Row rows[] = {
      {5420, {false, false, false, false, false, false}, 0},
      {5421, {false, true, false, true, false, true}, 1},
      {5422, {false, true, false, true, false, true}, 1},
  };
  for (const Row& row : rows) {
    auto job = NewJob(row.sides);
    for (DWORD page = 1; page <= 6; ++page) {
      // Same paper, feed edge, tray and media throughout: the page keeps
      // the first page's orientation and feed, so none is turned.
      EXPECT_FALSE(Sef(*job, page, true)) << row.sides << " page " << page;
      EXPECT_EQ(job->Pdev().m_fSefToggle, row.toggles[page - 1]) << row.sides << " page " << page;
      EXPECT_EQ(Item(*job, ITEM_REBUILD), page == 1 ? 1u : row.item52AfterPage2) << row.sides << " page " << page;
      EXPECT_EQ(job->Pdev().m_uiLastPageNumber, page);
    }
  }
}

TEST(RotationSefLandscape, EachChangeOfPaperFeedTrayOrMediaClearsTheToggle) {
  struct Change {
    const char* what;
    std::function<void(RotationJob&)> apply;
  };
  const Change changes[] = {
      {"paper", [](RotationJob& job) { job.SetPaper(A5); }},
      {"feed edge", [](RotationJob& job) { job.SetOption(FEAT_FEED_EDGE, 5440); }},
      {"tray", [](RotationJob& job) { job.Pdev().m_eCurrentTray = 7147; }},
      {"media type", [](RotationJob& job) { job.Pdev().m_eCurrentMediaType = 7000; }},
  };
  for (const Change& change : changes) {
    auto job = NewJob(5421);
    job->SetOption(FEAT_FEED_EDGE, 5441);
    for (DWORD page = 1; page <= 3; ++page) Sef(*job, page, true);
    ASSERT_FALSE(job->Pdev().m_fSefToggle);
    change.apply(*job);
    Sef(*job, 4, true);
    EXPECT_FALSE(job->Pdev().m_fSefToggle) << change.what;
    // The changed values are now the last page's: the toggle goes on.
    Sef(*job, 5, true);
    EXPECT_TRUE(job->Pdev().m_fSefToggle) << change.what;
  }
}

TEST(RotationSefLandscape, RepeatedPageNumberLeavesTheToggle) {
  auto job = NewJob(5422);
  Sef(*job, 1, true);
  Sef(*job, 2, true);
  ASSERT_TRUE(job->Pdev().m_fSefToggle);
  Sef(*job, 2, true);
  EXPECT_TRUE(job->Pdev().m_fSefToggle);
  Sef(*job, 3, true);
  EXPECT_FALSE(job->Pdev().m_fSefToggle);
}

TEST(RotationSefLandscape, FirstPageRecordsItsFacts) {
  struct Row {
    DWORD sides;
    LONG duplexClass;  // feature 840; 0 leaves it unset
    bool fSef;
    DWORD expectedClass;
    DWORD expectedFeed;
  };
  const Row rows[] = {
      {5420, 0, false, 9842, 5440}, {5420, 0, true, 9843, 5441},    {5421, 0, false, 9842, 5440},
      {5421, 0, true, 9843, 5441},  {5422, 0, false, 9843, 5440},   {5422, 9841, false, 9843, 5440},
      {5420, 5001, true, 9843, 5441}, {5420, 9843, false, 9843, 5440}, {5422, 9842, true, 9842, 5441},
  };
  for (const Row& row : rows) {
    auto job = NewJob(row.sides);
    if (row.duplexClass != 0) job->SetOption(FEAT_DUPLEX_CLASS, row.duplexClass);
    // Page 1 is never turned.
    EXPECT_FALSE(Sef(*job, 1, row.fSef));
    EXPECT_EQ(job->Pdev().m_eFirstPageDuplexClass, row.expectedClass) << row.sides << " " << row.duplexClass;
    EXPECT_EQ(job->Pdev().m_eFirstPageFeedEdge, row.expectedFeed) << row.sides;
    EXPECT_EQ(Item(*job, ITEM_REBUILD), 1u);
    EXPECT_EQ(Item(*job, ITEM_FIRST_PAGE_SEF), row.fSef ? 1u : 0u);
  }
}

TEST(RotationSefLandscape, OneSidedShortEdgeClassTurnsAPageOfTheOtherOrientation) {
  struct Row {
    LONG duplexClass;
    bool expected;
  };
  for (const Row& row : {Row{9843, true}, Row{9842, false}, Row{0, false}}) {
    auto job = NewJob(5420);
    job->SetMs(MS_ORIENTATION, P);
    if (row.duplexClass != 0) job->SetOption(FEAT_DUPLEX_CLASS, row.duplexClass);
    Sef(*job, 1, false);
    job->SetMs(MS_ORIENTATION, L);
    EXPECT_EQ(Sef(*job, 2, false), row.expected) << row.duplexClass;
  }
}

TEST(RotationSefLandscape, AnswersWhenTheFeedDiffersFromTheFirstPage) {
  // Page 1 long edge first, later pages short edge first; the toggle runs
  // from page 3 on (page 2 changed the feed).
  struct Row {
    const char* what;
    DWORD sides;
    DWORD laterOrientation;
    std::vector<bool> answers;  // pages 2 to 5
  };
  const Row rows[] = {
      {"short-edge duplex", 5422, L, {true, false, true, false}},
      {"short-edge duplex, other orientation", 5422, P, {true, false, true, false}},
      {"long-edge duplex, same orientation", 5421, L, {false, true, false, true}},
      {"long-edge duplex, other orientation", 5421, P, {true, false, true, false}},
      {"one-sided, same orientation", 5420, L, {false, false, false, false}},
      {"one-sided, other orientation", 5420, P, {true, true, true, true}},
  };
  for (const Row& row : rows) {
    auto job = NewJob(row.sides);
    job->SetOption(FEAT_FEED_EDGE, 5440);
    Sef(*job, 1, false);
    job->SetOption(FEAT_FEED_EDGE, 5441);
    job->SetMs(MS_ORIENTATION, row.laterOrientation);
    for (DWORD page = 2; page <= 5; ++page) {
      EXPECT_EQ(Sef(*job, page, true), row.answers[page - 2]) << row.what << " page " << page;
    }
  }
}

TEST(RotationSefLandscape, FirstComparisonReadsTheLastPaperSet) {
  // The last paper starts at 0 by 0: a first page of any real size does
  // not count as the same paper.
  QOemPdev fresh;
  EXPECT_EQ(fresh.m_uiLastPaperWidth, 0u);
  EXPECT_EQ(fresh.m_uiLastPaperLength, 0u);
  auto job = NewJob(5421);
  Sef(*job, 1, true);
  EXPECT_EQ(job->Pdev().m_uiLastPaperWidth, static_cast<DWORD>(A4.width));
  EXPECT_EQ(job->Pdev().m_uiLastPaperLength, static_cast<DWORD>(A4.length));
}

}  // namespace
