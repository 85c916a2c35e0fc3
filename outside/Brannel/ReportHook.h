// The report hook: a place where a test (or a tool) can receive every trace,
// assertion report and exception report as a record, besides the trace file.
//
// Install a sink with QelvoReports::InstallReportSink; while it is installed
// it receives each report on the thread that made it (so it must lock what it
// keeps). With fAllCategories the sink also receives traces of categories
// that the trace configuration leaves out, and the manager then allows every
// category.
#pragma once

#include <string>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"

enum class ReportKind { Trace, Assertion, Exception };

enum class ExceptionReportKind {
  AllocationFailure,  // std::bad_alloc
  QelvoException,     // one of the maker's exception classes
  StandardException,  // any other std::exception
  UnknownException,   // anything else that was thrown
};

struct ReportRecord {
  ReportKind kind = ReportKind::Trace;
  DebugMessageCategories categories = 0;
  std::string method;  // qualified method name
  std::string file;    // source file as reports show it
  int line = 0;
  CQString message;  // the trace text, the assertion's message, the exception's message
  bool hasMessage = false;

  // Assertion reports.
  CQString header;      // "Q_ASSERT...() Failure!" and the like
  CQString expression;  // the failed expression

  // Exception reports.
  ExceptionReportKind exceptionKind = ExceptionReportKind::UnknownException;
  std::string exceptionClass;  // "ExceptionInvalidPrinterHandle", "std::bad_alloc", ...
  CQString text;               // the reporter's own text, when it gives one
  bool fAllowDebugBreak = false;
  bool fNotifyUser = false;

  // A record of the kind for a site: the method becomes the qualified method
  // name and the file the source name that reports show.
  static ReportRecord At(ReportKind kind, DebugMessageCategories categories, const char* method, const char* file,
                         int line);
  void SetMessage(const CQString& text) {
    message = text;
    hasMessage = true;
  }

  // The whole report as one line of the trace file (without the line end).
  CQString Describe() const;
};

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void ReceiveReport(const ReportRecord& record) = 0;
};

namespace QelvoReports {

// Installs the sink (null removes it). Answers the sink that was installed.
ReportSink* InstallReportSink(ReportSink* sink, bool fAllCategories = true);
ReportSink* GetInstalledReportSink();
// Hands a report to the installed sink, if any; a trace that the
// configuration does not allow reaches only a sink that takes all categories.
void DeliverToSink(const ReportRecord& record, bool fAllowedByConfiguration);
bool ReportSinkTakesAllCategories();

}  // namespace QelvoReports
