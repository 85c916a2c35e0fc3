// The settings of the host's print job, from a small text file: one
// "key = value" a line, blank lines and lines starting with "#" ignored.
//
//   secure-print = yes          yes or no (default no): job type secure
//                               print with the body encrypted
//   passcode = 4711             the job's passcode (the body's password)
//   copies = 2                  1 to 9999 (default 1)
//   application = C:\Apps\x.exe the calling application's file
//
// Each key at most once; an unknown key, a bad value or a repeated key is
// refused with the file's name and line.
#pragma once

#include <filesystem>
#include <string>

#include "platform/WinTypes.h"
#include "tools/DriverHost/DevmodeSettings.h"

namespace driverhost {

struct JobSettings {
  bool fSecurePrint = false;
  std::u16string passcode;
  WORD copies = 1;
  std::u16string application;
};

// Throws HostError naming the file and line of what it refuses.
JobSettings ReadJobSettings(const std::filesystem::path& file);
JobSettings ParseJobSettings(const std::string& text, const std::string& fileName);

// The private-block items that carry the settings as the user-interface
// library stores them: the job's data-model settings (job type, body
// encryption, passcode) and the calling application's name.
std::vector<DevmodeItem> JobSettingItems(const JobSettings& settings);

}  // namespace driverhost
