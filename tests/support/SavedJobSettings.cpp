/*
 * Builds the nested attribute lists of a saved job from the inside out: the element goes under key
 * 1 of collection 203, that into collection 202, and that beside the job type.
 */
#include "tests/support/SavedJobSettings.h"

#include "outside/Brannel/ByteBuffer.h"

namespace testsupport {

AttributeBytesRawList SavedJobSettings(LONG jobType, LONG disposition, const AttributeBytesRawList& element) {
  AttributeBytesRawList elements;
  elements.AddCollection(1, element);
  AttributeBytesRawList savedJob;
  // With disposition 0 the option is left out altogether, rather than stored as 0.
  if (disposition != 0) savedJob.AddOptionValue(63, disposition);
  savedJob.AddCollection(203, elements);
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, jobType);
  settings.AddCollection(202, savedJob);
  return settings;
}

AttributeBytesRawList PrivateSavedJobSettings(const std::string& passcodeBytes) {
  AttributeBytesRawList element;
  element.AddOptionValue(635, 8786);
  // The length is passed explicitly, so a passcode may contain zero bytes.
  element.AddBytesValue(640, ByteBuffer(reinterpret_cast<const BYTE*>(passcodeBytes.data()),
                                        static_cast<DWORD>(passcodeBytes.size())));
  return SavedJobSettings(7900, 5532, element);
}

}  // namespace testsupport
