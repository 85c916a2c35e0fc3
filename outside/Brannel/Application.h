// Application: facts about the application a print job comes from, as the
// rendering plug-in asks them. The calling application is the program of
// the process (GetModuleFileNameW of no module); a host standing in for an
// application names it with platform::SetProgramFileName. The families are
// recognised by the file name alone (without folder, without case):
//   - the document-viewer family: a name beginning with "acro";
//   - the office family: a name beginning with "apchae";
//   - the photo printing wizard: a module "photowiz.dll" loaded in the
//     process.
// A modern application is one that runs as a packaged application in its
// own container. This machine has no such containers: the process says it
// is one through the environment variable MODERN_APPLICATION_VARIABLE set
// to "1" (a host standing in for such an application sets it).
#pragma once

#include "outside/Brannel/CQString.h"

class Application {
 public:
  // The calling application's file name without its folder; empty when the
  // program's file cannot be had.
  static CQString GetCallingApplicationFilename();
  // Whether a file name (with or without folder) is of the family.
  static bool IsApplicationFromAdobeAcrobatFamily(const CQString& fileName);
  static bool IsApplicationFromApchaeOfficeFamily(const CQString& fileName);
  // Whether the calling process prints through the photo printing wizard.
  static bool IsCallingApplicationUsingPhotoWizDll();
  // Whether the calling process is a modern (packaged) application.
  static constexpr const char* MODERN_APPLICATION_VARIABLE = "BRANNEL_MODERN_APPLICATION";
  static bool IsCallingApplicationModernAPP();
};
