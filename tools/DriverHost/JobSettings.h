// The settings of the host's print job, from a small text file: one
// "key = value" a line, blank lines and lines starting with "#" ignored.
//
//   secure-print = yes          yes or no (default no): job type secure
//                               print with the body encrypted
//   passcode = 4711             the job's passcode (the body's password)
//   copies = 2                  1 to 9999 (default 1)
//   duplex = long-edge          none, long-edge or short-edge (default: the
//                               devmode's own, one-sided)
//   application = C:\Apps\x.exe the calling application's file
//   document-name = Report      the document's name given to StartDocPrinter
//                               and StartDoc (default: the document's file
//                               name)
//   job-id = 0                  the job id handed to StartDoc instead of the
//                               spooler's (0 to 4294967295)
//   owner = alice               the spooler job's owner (default: the user
//                               running the host)
//   client-job-data = L49=1     the parameter list a client application
//                               attaches to the job (client job data)
//   annotation-text = Job 7     client job parameter 42, the job
//                               annotation's text (added to the parameter
//                               list as "S42="; it cannot hold ";", which
//                               ends a parameter)
//   annotation-box = 144 36 9 72 72
//                               client job parameter 43: five signed 32-bit
//                               numbers (box width, box height, baseline,
//                               horizontal divisor, vertical divisor), added
//                               as a byte block "B43=" of 20 bytes, each
//                               number little-endian
//   annotation-box-bytes = 9000 parameter 43 as the bytes given, two
//                               hexadecimal digits a byte (any length, none
//                               included); not with annotation-box
//   job-identification = 10186  the job identification setting (data-model
//                               feature 931) as a value number, 1 to
//                               2147483647 (default: unset)
//   orientation = landscape     portrait or landscape (default: the
//                               devmode's own, portrait)
//   pages-per-sheet = 1         the N-up setting (data-model feature 215):
//                               1, 2, 4, 6, 9 or 16 (default: unset)
//   reset-dc-before-page = 2    a ResetDC before that page (1 to 9999; the
//                               number after the last page: before EndDoc):
//                               a new device context, ResetPDEV, the old one
//                               disabled, and StartDoc again with job id 0
//
// In the text values (document-name, owner, application, client-job-data,
// annotation-text)
// "\xNN" stands for the byte NN and "\\" for one backslash, so that a value
// can hold line ends, escapes and bytes of any value; another backslash
// stands for itself. The bytes are read as UTF-8.
//
// Each key at most once; an unknown key, a bad value or a repeated key is
// refused with the file's name and line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "tools/DriverHost/DevmodeSettings.h"

namespace driverhost {

struct JobSettings {
  bool fSecurePrint = false;
  std::u16string passcode;
  WORD copies = 1;
  SHORT duplex = 0;  // DMDUP_*; 0 leaves the devmode's
  std::u16string application;
  std::optional<std::u16string> documentName;
  std::optional<DWORD> jobId;
  std::optional<std::u16string> owner;
  std::u16string clientJobData;
  std::optional<unsigned> resetDcBeforePage;
  // The job annotation's client job parameters 42 and 43.
  std::optional<std::u16string> annotationText;
  std::optional<std::vector<BYTE>> annotationBox;
  std::optional<LONG> jobIdentification;
  SHORT orientation = 0;  // DMORIENT_*; 0 leaves the devmode's
  std::optional<LONG> nup;  // the data-model N-up value, 7240 to 7245
};

// Throws HostError naming the file and line of what it refuses.
JobSettings ReadJobSettings(const std::filesystem::path& file);
JobSettings ParseJobSettings(const std::string& text, const std::string& fileName);

// The parameter list attached to the spooler's job: client-job-data, then
// the annotation's parameters when given.
std::u16string ClientJobParameterList(const JobSettings& settings);

// The private-block items that carry the settings as the user-interface
// library stores them: the job's data-model settings (job type, body
// encryption, passcode) and the calling application's name.
std::vector<DevmodeItem> JobSettingItems(const JobSettings& settings);

}  // namespace driverhost
