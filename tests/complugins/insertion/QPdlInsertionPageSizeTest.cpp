// Page sizes announced in applications' PostScript: which are kept, and how
// the one for the current page becomes the job's custom paper size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "complugins/insertion/QPdlInsertionData.h"
#include "tests/support/ReportRecorder.h"

namespace {

// NaN compares false with every number, so a check that only asks whether a size is too small or
// too large would let it pass; the table below has a row for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Dimension Points(double value) { return Dimension(value, Dimension::UNITS_POINTS); }

// Feature services that call every paper size of one number custom.
class CustomSizeNumber : public PageSizeTypeQuery {
 public:
  explicit CustomSizeNumber(LONG custom) : m_custom(custom) {}
  bool IsPageSizeOfType(LONG lPaperSize) override {
    // Noted before the answer is given, so a test sees how often the list asked and for which
    // numbers.
    asked.push_back(lPaperSize);
    return lPaperSize == m_custom;
  }
  std::vector<LONG> asked;

 private:
  LONG m_custom;
};

struct PaperSizeCall {
  DWORD pageSizeValue;
  DWORD msPaperSize;
  LONG width;
  LONG length;
  CQString formName;
  DWORD flag;
};

// Keeps the arguments of each call in order and does nothing else with them, so a test can check
// the values and also that no call was made.
class RecordingPaperSizeSetter : public MsPaperSizeFeatureSetter {
 public:
  void SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeValue, DWORD dwMsPaperSize, LONG lWidth, LONG lLength,
                                           const CQString& formName, DWORD dwFlag) override {
    calls.push_back({dwPageSizeValue, dwMsPaperSize, lWidth, lLength, formName, dwFlag});
  }
  std::vector<PaperSizeCall> calls;
};

// Each case offers one width and length to a fresh list, for page 4. A size is kept when both
// sides, rounded to whole tenths of a millimetre, lie from 1 to 32767. An exact half goes down:
// 32767.5 becomes 32767 and is kept, 0.5 becomes 0 and is refused, while 0.51 becomes 1.
TEST(QPdlInsertionPageSize, OnlySizesTheDevmodeCanHoldAreKept) {
  struct Case {
    const char* name;
    Dimension width;
    Dimension length;
    bool kept;
  } cases[] = {
      {"letter in points", Points(612), Points(792), true},
      {"the largest: 32767 tenths of a millimetre", Dimension(32767, Dimension::UNITS_TENTHS_OF_MILLIMETER),
       Points(792), true},
      {"rounds down to 32767", Dimension(32767.5, Dimension::UNITS_TENTHS_OF_MILLIMETER), Points(792), true},
      {"rounds up to 32768", Dimension(32767.51, Dimension::UNITS_TENTHS_OF_MILLIMETER), Points(792), false},
      {"just over half a tenth rounds to 1", Dimension(0.51, Dimension::UNITS_TENTHS_OF_MILLIMETER), Points(792),
       true},
      {"too small to be a tenth", Dimension(0.5, Dimension::UNITS_TENTHS_OF_MILLIMETER), Points(792), false},
      {"huge width", Points(1e12), Points(792), false},
      {"huge length", Points(612), Dimension(1e300, Dimension::UNITS_INCHES), false},
      {"zero", Points(0), Points(792), false},
      {"negative", Points(612), Points(-792), false},
      {"not a number", Points(kNaN), Points(792), false},
      {"infinite", Points(612), Points(kInfinity), false},
      {"minus infinity", Points(-kInfinity), Points(792), false},
  };
  testsupport::ReportRecorder recorder;
  for (const Case& c : cases) {
    // The recorder is shared by all cases, so the trace of a refused size would otherwise count
    // against the next size that is kept.
    recorder.Clear();
    QPdlInsertionData list;
    // The answer, the lookup by page and the stored captures must agree: a refused size leaves
    // nothing behind.
    EXPECT_EQ(list.AddPageSizeCapture(4, c.width, c.length), c.kept) << c.name;
    EXPECT_EQ(list.HasPageSizeCapture(4), c.kept) << c.name;
    EXPECT_EQ(list.GetPageSizeCaptures().size(), c.kept ? 1u : 0u) << c.name;
    // A refusal is reported.
    EXPECT_EQ(recorder.TracesFrom("QPdlInsertionData::AddPageSizeCapture").empty(), c.kept) << c.name;
  }
}

// Page 3 has two captures and page 2 has one, added first. The call for page 3 must therefore pick
// by page, and within the page take the earlier capture, 595 x 842, not 100 x 200.
TEST(QPdlInsertionPageSize, TheFirstSizeOfThePageBecomesTheCustomPaperSize) {
  QPdlInsertionData list;
  ASSERT_TRUE(list.AddPageSizeCapture(2, Points(612), Points(792)));
  ASSERT_TRUE(list.AddPageSizeCapture(3, Points(595), Points(842)));
  ASSERT_TRUE(list.AddPageSizeCapture(3, Points(100), Points(200)));
  CustomSizeNumber services(256);
  RecordingPaperSizeSetter setter;

  list.UpdateDevmodePaperSizeFromPSInjection(services, 256, &setter, 3);
  ASSERT_EQ(setter.calls.size(), 1u);
  // 595 x 842 points in tenths of a millimetre: 2099.027... and 2970.388...
  EXPECT_EQ(setter.calls[0].pageSizeValue, 25007u);
  EXPECT_EQ(setter.calls[0].msPaperSize, 256u);
  EXPECT_EQ(setter.calls[0].width, 2099);
  EXPECT_EQ(setter.calls[0].length, 2970);
  EXPECT_TRUE(setter.calls[0].formName.IsEmpty());
  EXPECT_EQ(setter.calls[0].flag, 0u);

  // Letter: 2159 x 2794.
  list.UpdateDevmodePaperSizeFromPSInjection(services, 256, &setter, 2);
  ASSERT_EQ(setter.calls.size(), 2u);
  // 612 * 254 / 72 = 2159 and 792 * 254 / 72 = 2794, both exact, so rounding plays no part in this
  // case.
  EXPECT_EQ(setter.calls[1].width, 2159);
  EXPECT_EQ(setter.calls[1].length, 2794);

  // No size for the page, or a paper that is not a custom size: nothing.
  list.UpdateDevmodePaperSizeFromPSInjection(services, 256, &setter, 4);
  list.UpdateDevmodePaperSizeFromPSInjection(services, 9, &setter, 3);
  EXPECT_EQ(setter.calls.size(), 2u);
  // The services are asked on every call, even for page 4, which has no capture: 256 for pages 3,
  // 2 and 4, then 9.
  EXPECT_EQ(services.asked, (std::vector<LONG>{256, 256, 256, 9}));
}

TEST(QPdlInsertionPageSize, WithoutTheDevmodeMappingNothingIsDoneAndItIsReported) {
  testsupport::ReportRecorder recorder;
  QPdlInsertionData list;
  ASSERT_TRUE(list.AddPageSizeCapture(1, Points(612), Points(792)));
  CustomSizeNumber services(256);
  // Page 1 has a capture and 256 is a custom size here, so the null setter is the only thing that
  // can hold the update back.
  list.UpdateDevmodePaperSizeFromPSInjection(services, 256, nullptr, 1);
  // The null setter is noticed before the paper type is asked for.
  EXPECT_TRUE(services.asked.empty());
  EXPECT_EQ(recorder.AssertionsFrom("QPdlInsertionData::UpdateDevmodePaperSizeFromPSInjection").size(), 1u);
}

}  // namespace
