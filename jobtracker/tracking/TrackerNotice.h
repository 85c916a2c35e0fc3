// The fading notice as the tracker launches it: the record a notice is
// filled from, and the notice object the tracker hands it to. The tracker
// waits for, closes and opens notices only through TrackerNotice, so the
// notice window itself lives apart from the job tracking.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace jobtracker {

// Position value of a notice without a stored position.
inline constexpr int kNoNoticePosition = -5000;

struct NoticeRecord {
  CQString message;
  CQString jobName;
  CQString printerLabel;
  int x = kNoNoticePosition;
  int y = kNoNoticePosition;
  bool playSound = true;
  CQString fifthText;
  CQString sixthText;
  int kind = 0;  // 1 to 4
  CQString picturePath;
  bool filled = false;
};

class TrackerNotice {
 public:
  virtual ~TrackerNotice() = default;
  // A notice window is up.
  virtual bool IsActive() const = 0;
  // Waits at most the time for the notice to end on its own.
  virtual void WaitForEnd(DWORD milliseconds) = 0;
  // Stops its fade, destroys its window and marks it inactive.
  virtual void CloseShowing() = 0;
  // Takes the record and opens the window of its kind (1 to 4), modeless
  // and without owner; returns once the window exists.
  virtual void Open(const NoticeRecord& record) = 0;
};

}  // namespace jobtracker
