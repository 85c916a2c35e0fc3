// Where a report comes from: the source file, the line and the method.
//
// Q_REPORT_SITE() captures them at the place of use. The method is the
// compiler's full function signature there; reports show it as the qualified
// method name ("RenPs::DevMode"). A site may also name its method and source
// file explicitly ("Master::SendTelemetryImpl", "complugins\\RenBase").
#pragma once

#include <string>

struct QelvoReportSite {
  const char* file;
  int line;
  const char* function;
};

#define Q_REPORT_SITE() (QelvoReportSite{__FILE__, __LINE__, __PRETTY_FUNCTION__})

namespace QelvoUtilities {

// "HRESULT RenPs::DevMode(DWORD, ...)" -> "RenPs::DevMode"; a name without a
// parameter list stays as it is.
std::string QualifiedMethodName(const char* function);

// A source path as reports show it: relative to the source tree, with "\"
// between folders and without the extension ("complugins\RenBase"). A name
// outside the tree keeps its folders and only loses its extension.
std::string SourceFileForReport(const char* file);

}  // namespace QelvoUtilities
