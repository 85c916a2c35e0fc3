// The machine's trace configuration as tests set it: the log file and the
// included categories, in the registry where the utility library reads them.
#pragma once

#include "platform/WinTypes.h"

namespace testsupport {

// Writes the log file and the categories; a null one is removed, as if never
// configured. Processes started afterwards trace accordingly.
void WriteTraceConfiguration(const WCHAR* logFile, const WCHAR* categories);

// The trace configuration of this test process. Apply writes it and has this
// process's debug message manager read it; at its end the manager reads the
// configuration again. Declared before the test's machine directory, it ends
// after that directory is gone, so later tests see tracing off.
class ScopedTraceConfiguration {
 public:
  ScopedTraceConfiguration() = default;
  // Has the manager read the configuration again.
  ~ScopedTraceConfiguration();
  ScopedTraceConfiguration(const ScopedTraceConfiguration&) = delete;
  ScopedTraceConfiguration& operator=(const ScopedTraceConfiguration&) = delete;

  // Writes the configuration (as WriteTraceConfiguration) and loads it.
  void Apply(const WCHAR* logFile, const WCHAR* categories);
};

}  // namespace testsupport
