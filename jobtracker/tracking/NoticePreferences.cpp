/*
 * Turns a store read that throws a standard exception into true, so callers get an answer.
 */
#include "jobtracker/tracking/NoticePreferences.h"

#include <exception>

namespace jobtracker {

bool ReadNoticePreference(const User& user, const WCHAR* name) {
  try {
    return user.GetUserDataBooleanFromRegistry(kTrackerUserKey, name, true, true);
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace jobtracker
