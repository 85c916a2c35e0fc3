// The rules that turn a job of the device's list into a row: which jobs
// each page shows, their status texts, and the number column.
#include "jobtracker/pages/JobListRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using jobtracker::ActiveJobStatusText;
using jobtracker::CompletedJobStatusText;

struct StatusCase {
  int state;
  std::vector<int> reasons;
  UINT text;  // 0: the page does not show the job
};

std::string Describe(const StatusCase& c) {
  std::string text = std::to_string(c.state) + " [";
  for (int reason : c.reasons) text += std::to_string(reason) + " ";
  return text + "]";
}

TEST(JobListRows, CompletedJobsShowTheirEndAndCancellationsWin) {
  const StatusCase cases[] = {
      {8357, {}, 2156},
      {8358, {}, 2156},
      {8359, {}, 2740},
      {8359, {10205}, 4754},
      {8359, {10193, 10205}, 4754},
      {8359, {8344}, 2156},  // cancelled by someone: cancelled, whatever the state
      {8359, {8345, 10205}, 2156},
      {8359, {8353}, 2156},
      {8358, {10205}, 2156},
      {8356, {}, 0},
      {8354, {8344}, 0},  // a cancelling reason does not bring an active job in
      {10100, {}, 0},
      {5001, {}, 0},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(CompletedJobStatusText(c.state, c.reasons), c.text);
  }
}

TEST(JobListRows, ActiveJobsTakeTheirTextFromStateAndReasons) {
  const StatusCase cases[] = {
      {10100, {}, 4749},
      {10100, {10199}, 4749},
      {8354, {10199}, 4750},
      {8354, {11214, 10199}, 4750},  // 10199 is looked at first
      {8354, {11214}, 4124},
      {8354, {}, 4751},
      {8354, {10193}, 4751},
      {8355, {10194}, 3025},
      {8355, {10193}, 1478},
      {8355, {}, 1478},
      {8356, {11214}, 4124},
      {8356, {10196}, 4124},
      {8356, {10201, 10193}, 4124},
      {8356, {10193}, 4752},
      {8356, {}, 4751},
      {5001, {}, 2218},
      {9999, {10193}, 2218},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    EXPECT_TRUE(jobtracker::IsActiveJobState(c.state));
    EXPECT_EQ(ActiveJobStatusText(c.state, c.reasons), c.text);
  }
  for (int finished : {8357, 8358, 8359}) EXPECT_FALSE(jobtracker::IsActiveJobState(finished)) << finished;
}

TEST(JobListRows, TheNumberColumnIsAPlainWholeNumber) {
  const struct {
    int value;
    const char16_t* text;
  } cases[] = {{0, u"0"}, {7, u"7"}, {1234567, u"1234567"}, {-3, u"-3"}};
  for (const auto& c : cases) EXPECT_EQ(jobtracker::JobNumberText(c.value), CQString(c.text)) << c.value;
}

}  // namespace
