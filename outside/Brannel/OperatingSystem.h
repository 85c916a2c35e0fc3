// OperatingSystem: facts about the system the code runs on.
#pragma once

#include <optional>

#include "outside/Brannel/CQString.h"
#include "platform/Modules.h"

class OperatingSystem {
 public:
  // Whether the user's paper sizes are the English (inch) ones: the
  // locale's default paper is Letter (LOCALE_IPAPERSIZE 1), or, when the
  // locale gives no paper size, its measurement system is the U.S. one.
  static bool UseEnglishPaperSizes();
  // Whether the locale measures in metric units (LOCALE_IMEASURE 0).
  static bool IsMetricCountry();
  // Whether the system is Windows Vista or later: always, here.
  static bool IsOsVersionVistaOrLater();
  // The system's name, release and machine for reports and job comments
  // ("Linux 6.1.0-18-amd64 x86_64"), as the kernel states them; "Unknown"
  // when it states nothing.
  static CQString GetDisplayableOsVersion();

  // Tests: fixes the two answers above (English paper sizes; metric
  // measurement) for the process, or, with nothing, lets the locale decide
  // again.
  struct LocaleFacts {
    bool fEnglishPaperSizes;
    bool fMetric;
  };
  static void OverrideLocaleFactsForTesting(std::optional<LocaleFacts> facts);

  // Whether the running thread may write the user's registry values. Every
  // process here runs as the user whose values it writes, so true unless
  // the setting BRANNEL_HKCU_WRITES (environment) is "0" or a test
  // overrides it.
  static bool IsOkToWriteToHkcu();
  static void OverrideOkToWriteToHkcuForTesting(std::optional<bool> allowed);
  // Whether windows are drawn with visual styles (on for the application and
  // active, as IsAppThemed and IsThemeActive answer).
  static bool IsUiThemeEnabled();

  // The file name of the running program ("printhost"), without its
  // folder; fWithPath gives the whole path. Tests set another name for the
  // process, or with nothing let the program be asked again.
  CQString GetNameOfModule(bool fWithPath) const;
  static void OverrideModuleNameForTesting(std::optional<CQString> name);

  // Whether a regular file is at the path (a folder is not a file).
  static bool FileExists(const CQString& path);

  // The holder of one loaded module (OperatingSystemModules.cpp): an object
  // that loads a library by absolute path (LoadLibraryExW; the second
  // argument, when true, keeps a module already loaded instead of loading
  // again), answers its exports and unloads it when told or destroyed.
  OperatingSystem() = default;
  ~OperatingSystem();
  OperatingSystem(const OperatingSystem&) = delete;
  OperatingSystem& operator=(const OperatingSystem&) = delete;
  bool LoadModule(const CQString& path, bool keepLoaded);
  FARPROC GetProcAddress(const char* name) const;
  void UnloadModule();
  bool IsModuleLoaded() const { return m_module != nullptr; }

 private:
  HMODULE m_module = nullptr;
};
