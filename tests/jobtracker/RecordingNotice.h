// A notice window that only records what the tracker asks of it, for the
// tests of the tracked jobs.
#pragma once

#include <vector>

#include "jobtracker/tracking/TrackerNotice.h"

namespace jobtrackertest {

class RecordingNotice : public jobtracker::TrackerNotice {
 public:
  bool IsActive() const override { return active; }
  void WaitForEnd(DWORD milliseconds) override { waits.push_back(milliseconds); }
  void CloseShowing() override {
    ++closes;
    active = false;
  }
  void Open(const jobtracker::NoticeRecord& record) override {
    opened.push_back(record);
    active = true;
  }

  bool active = false;
  int closes = 0;
  std::vector<DWORD> waits;
  std::vector<jobtracker::NoticeRecord> opened;
};

}  // namespace jobtrackertest
