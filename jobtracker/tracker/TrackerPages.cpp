/*
 * Starts from the status page, returns early for devices without job pages, and otherwise appends
 * in ascending id order, so a new page has to be pushed at its numeric place to keep the tab
 * order.
 */
#include "jobtracker/tracker/TrackerPages.h"

namespace jobtracker {

std::vector<int> TrackerPageIds(bool deviceTracksJobs, int controllerFamily, double platformVersion,
                                std::u16string_view productCode) {
  std::vector<int> ids = {kStatusPageId};
  const bool oldController = controllerFamily == kOldControllerFamily && platformVersion < 3.7;
  if (!deviceTracksJobs || oldController || productCode == u"M117" || productCode == u"M125") return ids;
  if (productCode != u"M130") ids.push_back(kActiveJobsPageId);
  if (productCode != u"M129" && productCode != u"M131" && productCode != u"M130") ids.push_back(kCompletedJobsPageId);
  return ids;
}

}  // namespace jobtracker
