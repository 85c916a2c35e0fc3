// The document settings of a private saved job whose passcode is the bytes
// of its saved-job element (setting 640), as tests of the job header give
// them: job type 7900, saved job 202 with disposition 5532 (save and print)
// and one element 203 of private access (635 = 8786).
#pragma once

#include <string>

#include "outside/Brannel/AttributeBytesRawList.h"

namespace testsupport {

AttributeBytesRawList PrivateSavedJobSettings(const std::string& passcodeBytes);

}  // namespace testsupport
