// What the two job pages read of the device's job list (list 866 of the
// data model) and the rules that turn a job into a row: which jobs each
// page shows, the status text of each, and the texts of the number and
// date-time columns. Pure functions but for the reading, so that the rules
// can be tested on their own.
#pragma once

#include <functional>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class FeatureServices;
class User;

namespace jobtracker {

inline constexpr int kJobStateUnspecified = 5001;

// One job of the list as the pages read it.
struct JobListEntry {
  CQString name;   // 78
  CQString owner;  // 278
  int state = kJobStateUnspecified;  // 279
  std::vector<int> reasons;          // 868
  int pages = 0;                     // 281 when supported for the job, else 0
  FILETIME submitted{};              // 836 (the default time when absent)
  FILETIME completed{};              // 837 when supported for the job
  int id = 0;                        // 867; 0 when absent
  CQString tag;                      // 716 when the model supports it
  bool hasTag = false;
};

// Reads the jobs of the data model's list in its order, one at a time,
// while visit answers true; nothing without the list.
void ForEachJob(const FeatureServices& services, const std::function<bool(const JobListEntry&)>& visit);

// The completed-jobs page: whether it shows a job of that state and
// reasons, and the status text number; 0 for a job it does not show.
UINT CompletedJobStatusText(int state, const std::vector<int>& reasons);
// The active-jobs page: false for a finished job (8357, 8358, 8359).
bool IsActiveJobState(int state);
UINT ActiveJobStatusText(int state, const std::vector<int>& reasons);

// Column 3: the whole number as the utility library writes it.
CQString JobNumberText(int value);
// Column 4: "%X %x" (time, then date) in the user's locale; moved into the
// current time zone when the device reports times that way ("QBDS_SUPPORT"
// not blank), else taken as UTC.
CQString JobTimeText(const FILETIME& time, bool deviceTimesInLocalZone);

// The per-user choice "OnlyMyJobs" (key "JobTracker"; true when never
// stored or unreadable). Storing answers false when it could not be stored.
bool ReadOnlyMyJobs(const User& user);
bool StoreOnlyMyJobs(const User& user, bool onlyMine);

}  // namespace jobtracker
