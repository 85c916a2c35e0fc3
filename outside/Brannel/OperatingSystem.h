// OperatingSystem: facts about the system the code runs on.
#pragma once

class OperatingSystem {
 public:
  // Whether the running thread may write the user's registry values. Every
  // process here runs as the user whose values it writes, so: always true.
  static bool IsOkToWriteToHkcu();
  // Whether windows are drawn with visual styles (on for the application and
  // active, as IsAppThemed and IsThemeActive answer).
  static bool IsUiThemeEnabled();
};
