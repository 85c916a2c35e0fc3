/*
 * Packs a job's tag and display name into the fixed record sent with WM_COPYDATA and unpacks it on
 * the other side. Fill points the COPYDATASTRUCT at the object's own bytes, so the object must
 * stay in place until the message has been sent. ReadHandedOverJob tests the stated size and the
 * pointer before it reads either field.
 */
#include "jobtracker/startup/JobTrackerCopyData.h"

#include <algorithm>

#include "platform/LittleEndian.h"

namespace jobtracker {

namespace {

void WriteField(unsigned char* field, std::u16string_view text) {
  // One place is kept for the NUL: a text of 1500 characters is cut to 1023, with the NUL in bytes
  // 2046 and 2047.
  const std::size_t length = std::min(text.size(), kCopyDataFieldCharacters - 1);
  for (std::size_t n = 0; n < length; ++n) {
    field[2 * n] = static_cast<unsigned char>(text[n] & 0xFF);
    field[2 * n + 1] = static_cast<unsigned char>(text[n] >> 8);
  }
  field[2 * length] = 0;
  field[2 * length + 1] = 0;
}

// The field at offset, up to its NUL, its 1024 characters or the end of the
// stated bytes, whichever comes first.
std::u16string ReadField(const unsigned char* data, std::size_t stated, std::size_t offset) {
  std::u16string text;
  if (stated <= offset) return text;
  // With 2053 bytes stated, the field at 2048 has 5 bytes left and so 2 whole characters; the odd
  // byte is not read.
  const std::size_t available = std::min(stated - offset, kCopyDataFieldBytes) / 2;
  for (std::size_t n = 0; n < available; ++n) {
    const char16_t unit = platform::ReadLittle16(data + offset + 2 * n);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace

void JobTrackerCopyData::Fill(std::u16string_view tag, std::u16string_view displayName) {
  WriteField(bytes.data(), tag);
  WriteField(bytes.data() + kCopyDataDisplayNameOffset, displayName);
  copyData.dwData = 0;
  copyData.cbData = static_cast<DWORD>(kCopyDataBytes);
  copyData.lpData = bytes.data();
}

std::optional<HandedOverJob> ReadHandedOverJob(const COPYDATASTRUCT* copyData) {
  if (copyData == nullptr || copyData->cbData > kCopyDataBytes) return std::nullopt;
  // A record of 0 bytes may come without data and gives two empty texts.
  if (copyData->cbData > 0 && copyData->lpData == nullptr) return std::nullopt;
  const auto* data = static_cast<const unsigned char*>(copyData->lpData);
  return HandedOverJob{ReadField(data, copyData->cbData, 0),
                       ReadField(data, copyData->cbData, kCopyDataDisplayNameOffset)};
}

}  // namespace jobtracker
