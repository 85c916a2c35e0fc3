/*
 * Makes the assertion, throw, trace and guard macros fire and compares what a ReportRecorder
 * captured with the expected text, method, file, line and categories. Widget wraps the macros in
 * member functions, so reports carry a qualified method name, and notes the line on which a macro
 * stands. A test that needs reports creates its recorder before the macro runs and reads the
 * records afterwards. The other tests call the formatting helper, the exception factories and the
 * name helpers directly and check their answers.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "tests/support/ReportRecorder.h"

namespace reports_test {

// Reports give the source file with backslashes and without its extension, so this text must
// change when the file is moved or renamed.
const char* const kThisFile = "tests\\outside\\Brannel\\ReportsTest";

// The counter grows only when control gets past a macro, which shows whether a failed check lets
// the function go on.
struct Widget {
  int after = 0;
  int line = 0;

  bool Check(int value) {
    // The stored number is that of the very next line, so the macro must stay directly below; even
    // a comment between the two would make the line checks fail.
    line = __LINE__ + 1;
    bool held = Q_ASSERT(value == 2, u"value is %d, not %s", value, u"two");
    ++after;
    return held;
  }
  void CheckWithoutMessage(const void* pointer) {
    line = __LINE__ + 1;
    Q_ASSERT(pointer);
    ++after;
  }
  // Q_VERIFY yields its condition and can stand in a return: false is reported and handed back,
  // true is handed back without a report.
  bool Verify(bool value) { return Q_VERIFY(value); }
  void Unhandled(int kind) {
    line = __LINE__ + 1;
    Q_UNREACHABLE(u"Unhandled Job Type value %d", kind);
    ++after;
  }
  // The line is stored before control leaves by the exception. The widget lives outside the try
  // block, so the handler can still read it.
  void Throw(int handle) {
    line = __LINE__ + 1;
    Q_THROW(ExceptionInvalidPrinterHandle, u"bad handle %d", handle);
  }
};

// Declared to return int so that it can stand as the argument of a %d, although it leaves only by
// throwing.
int ThrowingArgument() { throw std::runtime_error("argument failed"); }

TEST(Reports, SafeFormatStringReplacesEmptyAndFailedMessages) {
  EXPECT_EQ(QelvoUtilities::SafeFormatString(u"%d pages", 3), u"3 pages");
  // An int where %s wants text cannot be formatted, and gives the same replacement as an empty
  // format.
  EXPECT_EQ(QelvoUtilities::SafeFormatString(u"%s", 3), QelvoUtilities::EMPTY_FORMATTED_MESSAGE_TEXT);
  EXPECT_EQ(QelvoUtilities::SafeFormatString(u""), QelvoUtilities::EMPTY_FORMATTED_MESSAGE_TEXT);
  // The two replacements say something, and tell the two failures apart.
  const std::u16string empty(QelvoUtilities::EMPTY_FORMATTED_MESSAGE_TEXT);
  const std::u16string failed(QelvoUtilities::FAILED_MESSAGE_ARGUMENTS_TEXT);
  EXPECT_FALSE(empty.empty());
  EXPECT_FALSE(failed.empty());
  EXPECT_NE(empty, failed);
}

TEST(Reports, FailedAssertionIsReportedAndExecutionGoesOn) {
  testsupport::ReportRecorder recorder;
  Widget widget;
  // The passing check raises the counter to 1 and records nothing, so the failing one must bring
  // it to 2 and be the only record.
  EXPECT_TRUE(widget.Check(2));
  EXPECT_TRUE(recorder.Assertions().empty());
  EXPECT_FALSE(widget.Check(5));
  EXPECT_EQ(widget.after, 2);

  auto assertions = recorder.Assertions();
  // ASSERT stops the test here if nothing was recorded; the access to element 0 below would
  // otherwise be out of range.
  ASSERT_EQ(assertions.size(), 1u);
  const ReportRecord& report = assertions[0];
  EXPECT_FALSE(report.header.IsEmpty());
  EXPECT_NE(report.expression.Find(u"value"), -1) << "the report names what was checked";
  EXPECT_TRUE(report.hasMessage);
  EXPECT_EQ(report.message, u"value is 5, not two");
  EXPECT_EQ(report.method, "reports_test::Widget::Check");
  EXPECT_EQ(report.file, kThisFile);
  EXPECT_EQ(report.line, widget.line);
  // The mask lets the report carry further category bits beside ASSERT.
  EXPECT_EQ(report.categories & DebugMessageCategory::ASSERT, DebugMessageCategory::ASSERT);
}

TEST(Reports, AssertionFormsAndTheirHeaders) {
  testsupport::ReportRecorder recorder;
  Widget widget;
  widget.CheckWithoutMessage(nullptr);
  EXPECT_FALSE(widget.Verify(false));
  EXPECT_TRUE(widget.Verify(true));
  widget.Unhandled(7);
  // Only CheckWithoutMessage and Unhandled raise the counter, once each, so 2 means that both went
  // on after their report.
  EXPECT_EQ(widget.after, 2);

  auto assertions = recorder.Assertions();
  // The records stand in the order of the calls: the pointer check, Verify(false), Unhandled.
  // Verify(true) adds none.
  ASSERT_EQ(assertions.size(), 3u);
  // Each form has a header of its own; each report names what was checked.
  EXPECT_NE(assertions[0].header, assertions[1].header);
  EXPECT_NE(assertions[0].header, assertions[2].header);
  EXPECT_NE(assertions[1].header, assertions[2].header);
  EXPECT_NE(assertions[0].expression.Find(u"pointer"), -1);
  EXPECT_FALSE(assertions[0].hasMessage);
  EXPECT_NE(assertions[1].expression.Find(u"value"), -1);
  EXPECT_FALSE(assertions[2].expression.IsEmpty());
  EXPECT_EQ(assertions[2].message, u"Unhandled Job Type value 7");
  // Each method that stores its line overwrites the last one, so only the report of Unhandled, the
  // last to run, can be compared with it.
  EXPECT_EQ(assertions[2].line, widget.line);
  EXPECT_EQ(assertions[2].method, "reports_test::Widget::Unhandled");
}

TEST(Reports, MessageArgumentsAreGatheredOnlyOnFailureAndGuarded) {
  testsupport::ReportRecorder recorder;
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  // The condition holds, so the message arguments are not evaluated and the count stays 0. Code
  // must not rely on side effects in them.
  Q_ASSERT(true, u"%d", count());
  EXPECT_EQ(evaluated, 0);

  // The exception from the argument does not leave the macro: the failure is still reported, with
  // the replacement text, and the test goes on.
  Q_ASSERT(false, u"%d", ThrowingArgument());
  Q_ASSERT(false, u"%s", 12);
  auto assertions = recorder.Assertions();
  ASSERT_EQ(assertions.size(), 2u);
  EXPECT_EQ(assertions[0].message, QelvoUtilities::FAILED_MESSAGE_ARGUMENTS_TEXT);
  EXPECT_EQ(assertions[1].message, QelvoUtilities::EMPTY_FORMATTED_MESSAGE_TEXT);
}

TEST(Reports, ThrowingTracesFirst) {
  testsupport::ReportRecorder recorder;
  Widget widget;
  try {
    widget.Throw(5);
    // FAIL returns from the test, so the trace checks below run only after the exception was
    // caught.
    FAIL() << "no exception";
  } catch (const ExceptionInvalidPrinterHandle& exception) {
    EXPECT_STREQ(exception.GetExceptionClassName(), "ExceptionInvalidPrinterHandle");
    EXPECT_EQ(exception.GetExceptionMesage(), u"bad handle 5");
    EXPECT_STREQ(exception.what(), "bad handle 5");
    EXPECT_EQ(exception.GetMethod(), "reports_test::Widget::Throw");
    EXPECT_EQ(exception.GetFile(), kThisFile);
    EXPECT_EQ(exception.GetLine(), widget.line);
  }
  // One trace, from the thrower, naming the exception and its message.
  auto traces = recorder.Traces();
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_NE(traces[0].message.Find(u"ExceptionInvalidPrinterHandle"), -1) << traces[0].message.ToUtf8();
  EXPECT_NE(traces[0].message.Find(u"bad handle 5"), -1) << traces[0].message.ToUtf8();
  EXPECT_EQ(traces[0].method, "reports_test::Widget::Throw");
}

TEST(Reports, FactoriesMakeTheNamedClasses) {
  ExceptionUserFailure failure = GetExceptionUserFailure(CQString(u"no store"), "User.cpp", 3, "User::Read");
  // Asking through the base class shows that the name comes from the object made, not from the
  // type of the reference.
  const QelvoException& base = failure;
  EXPECT_STREQ(base.GetExceptionClassName(), "ExceptionUserFailure");
  EXPECT_EQ(base.GetMethod(), "User::Read");
  EXPECT_EQ(GetExceptionDataCacheFailure(CQString(u"x"), "f", 1, "m").GetExceptionClassName(),
            std::string("ExceptionDataCacheFailure"));
}

struct GuardCase {
  const char* name;
  // A plain function pointer is enough because the bodies in the table capture nothing.
  void (*body)();
  ExceptionReportKind kind;
  const char* exceptionClass;
  bool hasMessage;
  const WCHAR* message;  // the exception's own message; null: the report's text is the library's
};

TEST(Reports, EntryGuardReportsEachKindOnce) {
  const GuardCase cases[] = {
      {"allocation failure", [] { throw std::bad_alloc(); }, ExceptionReportKind::AllocationFailure, "std::bad_alloc",
       true, nullptr},
      {"standard exception", [] { throw std::runtime_error("disk gone"); }, ExceptionReportKind::StandardException,
       "std::runtime_error", true, u"disk gone"},
      {"maker's exception",
       [] { throw GetExceptionPrinterFailure(CQString(u"printer gone"), __FILE__, __LINE__, "Printer::Open"); },
       ExceptionReportKind::QelvoException, "ExceptionPrinterFailure", true, u"printer gone"},
      {"anything else", [] { throw 42; }, ExceptionReportKind::UnknownException, "unknown exception", false, nullptr},
  };
  for (const GuardCase& c : cases) {
    // A new recorder for each case, so that the single report counted below belongs to this case
    // alone.
    testsupport::ReportRecorder recorder;
    // Must stay directly above the guarded call, whose report site takes the line it is written
    // on.
    int line = __LINE__ + 1;
    bool completed = QelvoReports::RunGuarded(Q_REPORT_SITE(), c.body);
    EXPECT_FALSE(completed) << c.name;
    auto reports = recorder.Exceptions();
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(reports[0].exceptionKind, c.kind) << c.name;
    EXPECT_EQ(reports[0].exceptionClass, c.exceptionClass) << c.name;
    EXPECT_EQ(reports[0].hasMessage, c.hasMessage) << c.name;
    // Text known in advance is compared exactly; for std::bad_alloc it only has to be non-empty,
    // and for the thrown int, which has no message, it is not checked.
    if (c.message != nullptr) {
      EXPECT_EQ(reports[0].message, c.message) << c.name;
    } else if (c.hasMessage) {
      EXPECT_FALSE(reports[0].message.IsEmpty()) << c.name;
    }
    EXPECT_EQ(reports[0].file, kThisFile) << c.name;
    EXPECT_EQ(reports[0].line, line) << c.name;
    // TEST builds a class from the suite and test names, so renaming this test changes the
    // expected method.
    EXPECT_EQ(reports[0].method, "reports_test::Reports_EntryGuardReportsEachKindOnce_Test::TestBody") << c.name;
  }
  testsupport::ReportRecorder recorder;
  int ran = 0;
  // A body that returns normally runs once, gives true and leaves no record of any kind.
  EXPECT_TRUE(QelvoReports::RunGuarded(Q_REPORT_SITE(), [&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(recorder.Records().empty());
}

TEST(Reports, TracesCarryMethodFileLineAndCategories) {
  testsupport::ReportRecorder recorder;
  int line = __LINE__ + 1;
  Q_TRACE(DebugMessageCategory::DETAIL, u"Page: %ld|PDL: %s|", static_cast<LONG>(3), u"PS");
  // Q_TRACE_IN reports the method name it is given instead of that of the enclosing function.
  Q_TRACE_IN("Master::SendTelemetryImpl", DebugMessageCategory::INFO, u"Telemetry Print event Processed");
  auto traces = recorder.Traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].message, u"Page: 3|PDL: PS|");
  EXPECT_EQ(traces[0].line, line);
  EXPECT_EQ(traces[0].file, kThisFile);
  EXPECT_EQ(traces[0].categories, DebugMessageCategory::DETAIL);
  EXPECT_EQ(traces[1].method, "Master::SendTelemetryImpl");
}

TEST(Reports, TracesOfExcludedCategoriesAreNotFormatted) {
  testsupport::ReportRecorder recorder(false);  // follow the configuration: nothing is configured here
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  // The category is excluded, so the arguments are not even evaluated.
  Q_TRACE(DebugMessageCategory::DETAIL, u"%d", count());
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(recorder.Traces().empty());
  Q_ASSERT(false);
  EXPECT_EQ(recorder.Assertions().size(), 1u) << "assertions are reported whatever the categories";
}

// The return type, parameters, qualifiers, template note and lambda suffix are cut off. A space
// inside angle brackets does not end the return type: "std::map<int, int> Cache::Get(int) const"
// gives "Cache::Get". The first parentheses after operator belong to the name.
TEST(Reports, QualifiedMethodNames) {
  struct Case {
    const char* function;
    const char* expected;
  } cases[] = {
      {"virtual HRESULT RenPs::DevMode(DWORD, PDEVMODE)", "RenPs::DevMode"},
      {"RenPs::RenPs()", "RenPs::RenPs"},
      {"std::map<int, int> Cache::Get(int) const", "Cache::Get"},
      {"void Outer<T>::Inner(int) [with T = int]", "Outer<T>::Inner"},
      {"HRESULT RenPs::Command(DWORD)::<lambda()>", "RenPs::Command"},
      {"const CQString& Item::operator()() const", "Item::operator()"},
      {"char* Buffer::Data()", "Buffer::Data"},
      {"DllMain", "DllMain"},
      {"Master::SendTelemetryImpl", "Master::SendTelemetryImpl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QelvoUtilities::QualifiedMethodName(c.function), c.expected) << c.function;
  }
  EXPECT_EQ(QelvoUtilities::SourceFileForReport("complugins\\RenBase"), "complugins\\RenBase");
  // Slashes become backslashes and the extension goes; a name already in that form, as above,
  // stays unchanged.
  EXPECT_EQ(QelvoUtilities::SourceFileForReport("/elsewhere/File.cpp"), "\\elsewhere\\File");
}

}  // namespace reports_test
