/*
 * Puts the two trace values into the machine registry, then has this process's debug message
 * manager load them. Writing alone changes nothing here until the reload.
 */
#include "tests/support/TraceSettings.h"

#include <gtest/gtest.h>

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/TraceConfiguration.h"

namespace testsupport {

void WriteTraceConfiguration(const WCHAR* logFile, const WCHAR* categories) {
  RegistryKey key;
  // A failed assertion leaves only this function, so Apply still goes on to the reload.
  ASSERT_TRUE(key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(TraceConfiguration::REGISTRY_KEY)));
  // Both values go first, so a null argument leaves nothing behind from an earlier call.
  key.DeleteValue(CQString(TraceConfiguration::LOG_FILE_VALUE));
  key.DeleteValue(CQString(TraceConfiguration::CATEGORIES_VALUE));
  if (logFile != nullptr) key.SetStringValue(CQString(TraceConfiguration::LOG_FILE_VALUE), CQString(logFile));
  if (categories != nullptr) key.SetStringValue(CQString(TraceConfiguration::CATEGORIES_VALUE), CQString(categories));
}

ScopedTraceConfiguration::~ScopedTraceConfiguration() { GetDebugMessageManager().ReloadConfiguration(); }

void ScopedTraceConfiguration::Apply(const WCHAR* logFile, const WCHAR* categories) {
  WriteTraceConfiguration(logFile, categories);
  GetDebugMessageManager().ReloadConfiguration();
}

}  // namespace testsupport
