// Which tab pages the tracker window gets, by page id (the tracker modes):
// 1 status, always; 3 active jobs and 4 completed jobs only for a device
// that tracks jobs, whose controller family is not 8430 below platform
// version 3.7, and whose product code is neither M117 nor M125; of those,
// M130 gets neither, M129 and M131 get active jobs only.
#pragma once

#include <string_view>
#include <vector>

namespace jobtracker {

inline constexpr int kStatusPageId = 1;
inline constexpr int kActiveJobsPageId = 3;
inline constexpr int kCompletedJobsPageId = 4;
inline constexpr int kOldControllerFamily = 8430;

// Ascending ids, which are also the tab order.
std::vector<int> TrackerPageIds(bool deviceTracksJobs, int controllerFamily, double platformVersion,
                                std::u16string_view productCode);

}  // namespace jobtracker
