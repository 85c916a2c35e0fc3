// The feature and value numbers of the ticket's job, user, accounting and
// security fields, and the stored job's settings they share:
//
//   StoredJobSetting (202, 203, member); IsStoredJobType 7895, 7898, 7900
//
// The data-model calls themselves are in QpifSettingAccess.h.
#pragma once

#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Coldra/SettingIdentifier.h"

namespace qpif {

// Features of the job's settings.
inline constexpr int FEAT_JOB_SETTINGS = 2;
inline constexpr int FEAT_JOB_TYPE = 36;
inline constexpr int FEAT_JOB_NAME = 78;
inline constexpr int FEAT_ACCOUNT_ID = 79;
inline constexpr int FEAT_ACCOUNT_USER_ID = 80;
inline constexpr int FEAT_SENDER_NAME = 82;
inline constexpr int FEAT_RECIPIENT_NAME = 83;
inline constexpr int FEAT_STORED_JOB = 202;
inline constexpr int FEAT_STORED_JOB_DETAILS = 203;
inline constexpr int FEAT_JOB_OWNER = 206;
inline constexpr int FEAT_MEDIA_COL = 210;
inline constexpr int FEAT_MEDIA_SOURCE = 193;
inline constexpr int FEAT_JOB_USER_NAME = 278;
inline constexpr int FEAT_SECURE_PASSCODE = 638;
inline constexpr int FEAT_SECURE_PASSCODE_SWITCH = 639;
inline constexpr int FEAT_STORED_PASSCODE = 640;
inline constexpr int FEAT_STORED_PASSCODE_SWITCH = 641;
inline constexpr int FEAT_JOB_ID_KEY = 716;
inline constexpr int FEAT_DOCUMENT_NAME = 736;
inline constexpr int FEAT_USER_DOMAIN = 765;
inline constexpr int FEAT_JOB_PASSWORD_OVERRIDE = 960;
inline constexpr int FEAT_JOB_PASSWORD_BACKUP = 965;
inline constexpr int FEAT_ENCRYPTION = 1067;
inline constexpr int FEAT_ENCRYPTION_SWITCH = 1058;
inline constexpr int FEAT_ENCRYPTED_JOB_PASSWORD = 1068;
inline constexpr int FEAT_ENCRYPTION_SALT = 1072;

// Values.
inline constexpr int VALUE_ON = 8795;
inline constexpr int JOB_TYPE_SECURE_PRINT = 7891;
inline constexpr int JOB_TYPE_FAX = 7894;
inline constexpr int JOB_TYPE_STORED = 7895;
inline constexpr int JOB_TYPE_SAVED = 7898;
inline constexpr int JOB_TYPE_STORED_WITH_NAME = 7900;
inline constexpr int ENCRYPTION_ON = 11048;

// A member of the stored job's details: (202, 203, member).
inline SettingIdentifier StoredJobSetting(int member) {
  return SettingIdentifier(FEAT_STORED_JOB, FEAT_STORED_JOB_DETAILS, member);
}

// The job types of jobs the device keeps.
inline bool IsStoredJobType(int jobType) {
  return jobType == JOB_TYPE_STORED || jobType == JOB_TYPE_SAVED || jobType == JOB_TYPE_STORED_WITH_NAME;
}

}  // namespace qpif
