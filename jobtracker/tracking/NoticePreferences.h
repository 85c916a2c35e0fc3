// The user's notice preferences: boolean values of the key "JobTracker" in
// the per-user store (area "PrinterDriver"), read where they are used and
// written at once when the notice's options menu changes them; and "Pos",
// where the last notice was (left edge in bits 0-15, top edge in 16-31).
#pragma once

#include "outside/Brannel/User.h"
#include "platform/WinTypes.h"

namespace jobtracker {

inline constexpr const WCHAR* kTrackerUserKey = u"JobTracker";
inline constexpr const WCHAR* kNotifyOnCompletedJobs = u"NotifyOnCompletedJobs";
inline constexpr const WCHAR* kNotifyOnOtherJobs = u"NotifyOnOtherJobs";
inline constexpr const WCHAR* kPlaySound = u"PlaySound";
inline constexpr const WCHAR* kNoticePosition = u"Pos";

// The stored value; true when none is stored or the store cannot be read.
bool ReadNoticePreference(const User& user, const WCHAR* name);

}  // namespace jobtracker
