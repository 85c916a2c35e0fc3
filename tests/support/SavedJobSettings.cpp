#include "tests/support/SavedJobSettings.h"

#include "outside/Brannel/ByteBuffer.h"

namespace testsupport {

AttributeBytesRawList PrivateSavedJobSettings(const std::string& passcodeBytes) {
  AttributeBytesRawList element;
  element.AddOptionValue(635, 8786);
  element.AddBytesValue(640, ByteBuffer(reinterpret_cast<const BYTE*>(passcodeBytes.data()),
                                        static_cast<DWORD>(passcodeBytes.size())));
  AttributeBytesRawList elements;
  elements.AddCollection(1, element);
  AttributeBytesRawList savedJob;
  savedJob.AddOptionValue(63, 5532);
  savedJob.AddCollection(203, elements);
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7900);
  settings.AddCollection(202, savedJob);
  return settings;
}

}  // namespace testsupport
