/*
 * Collects beeps, window events and theme draws so that tests can read them back. The Record
 * functions append to one shared log, and the Take functions hand over what has gathered since the
 * last take and leave that list empty, all under one mutex.
 */
#include <mutex>

#include "platform/ui/internal/EventLog.h"
#include "platform/ui/testing/UiEvents.h"

namespace platform::ui {
namespace {

struct Log {
  std::mutex lock;
  std::vector<UINT> beeps;
  std::vector<test::WinEventRecord> winEvents;
  std::vector<test::ThemeDrawRecord> themeDraws;
};

// Allocated once and not deleted, so recording still works while other static objects are being
// destroyed.
Log& TheLog() {
  static Log* log = new Log();
  return *log;
}

// Takes the lock itself, so a caller must not hold it. Swapping with an empty vector returns and
// clears the list in one step.
template <typename T>
std::vector<T> Take(std::vector<T>& source) {
  std::lock_guard<std::mutex> guard(TheLog().lock);
  std::vector<T> taken;
  taken.swap(source);
  return taken;
}

}  // namespace

void RecordBeep(UINT type) {
  std::lock_guard<std::mutex> guard(TheLog().lock);
  TheLog().beeps.push_back(type);
}

void RecordWinEvent(DWORD event, HWND window, LONG object, LONG child) {
  std::lock_guard<std::mutex> guard(TheLog().lock);
  TheLog().winEvents.push_back(test::WinEventRecord{event, window, object, child});
}

void RecordThemeDraw(const std::u16string& themeClass, int part, int state, const RECT& rect) {
  std::lock_guard<std::mutex> guard(TheLog().lock);
  TheLog().themeDraws.push_back(test::ThemeDrawRecord{themeClass, part, state, rect});
}

namespace test {

std::vector<UINT> TakeBeeps() { return Take(TheLog().beeps); }
std::vector<WinEventRecord> TakeWinEvents() { return Take(TheLog().winEvents); }
std::vector<ThemeDrawRecord> TakeThemeDraws() { return Take(TheLog().themeDraws); }

}  // namespace test
}  // namespace platform::ui
