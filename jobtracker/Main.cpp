#include "jobtracker/Main.h"

#include <optional>

#include "complugins/tracing/ModuleTiming.h"
#include "jobtracker/startup/Localize.h"
#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/ProgramResources.h"
#include "jobtracker/startup/TrackerSettings.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"

int wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
  (void)previous;
  (void)show;
  // A test may run the whole program on a faster clock; it stays current
  // until the instance has ended.
  std::optional<platform::FastClock> fastClock;
  std::optional<platform::ScopedClockOverride> clockOverride;
  if (const unsigned speed = jobtracker::GetTrackerSettings().clockSpeed; speed > 1) {
    fastClock.emplace(speed);
    clockOverride.emplace(*fastClock);
  }
  // The tracker's timings go straight to the utility library's record set.
  TakeUtilityPerformanceScopesDirectly(true);
  InitCommonControls();
  g_hInstance = instance;
  jobtracker::RegisterProgramResources(instance);
  SetCurrentDirectoryW(jobtracker::ProgramFolder().GetString());
  {
    Master master;
    if (master.Initialize(CQString(commandLine))) {
      MSG message{};
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorW(message.hwnd, g_hAccelerators, &message) == 0) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
      }
    }
  }
  return 0;
}
