// The document settings of saved jobs, as tests of the job header give them.
#pragma once

#include <string>

#include "outside/Brannel/AttributeBytesRawList.h"
#include "platform/WinTypes.h"

namespace testsupport {

// The settings of a saved job: the job type, and collection 202 with the
// save disposition (feature 63; none for 0) and one element (collection
// 203) of the given settings. Callers add the job's other settings.
AttributeBytesRawList SavedJobSettings(LONG jobType, LONG disposition, const AttributeBytesRawList& element);

// A private saved job whose passcode is the bytes of its saved-job element
// (setting 640): job type 7900, disposition 5532 (save and print) and one
// element of private access (635 = 8786).
AttributeBytesRawList PrivateSavedJobSettings(const std::string& passcodeBytes);

}  // namespace testsupport
