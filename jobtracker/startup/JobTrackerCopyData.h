// The record a later instance hands to the running one with WM_COPYDATA
// (COPYDATASTRUCT.dwData 0, cbData 4096):
//
//   offset     0  2048 bytes  job tag, UTF-16LE, NUL-terminated, at most 1023
//                             characters (a longer tag is cut to 1023)
//   offset  2048  2048 bytes  display name, likewise
//
// Bytes behind each terminating NUL are not cleared by the sender. The
// receiver reads each field up to its first NUL, never past its 1024
// characters nor past the cbData the message states; a record that states
// more than 4096 bytes is not read at all.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/UiTypes.h"

namespace jobtracker {

inline constexpr std::size_t kCopyDataFieldCharacters = 1024;
inline constexpr std::size_t kCopyDataFieldBytes = kCopyDataFieldCharacters * 2;
inline constexpr std::size_t kCopyDataBytes = 2 * kCopyDataFieldBytes;
inline constexpr std::size_t kCopyDataDisplayNameOffset = kCopyDataFieldBytes;

struct JobTrackerCopyData {
  std::array<unsigned char, kCopyDataBytes> bytes{};
  COPYDATASTRUCT copyData{};

  // Writes both fields (cut to 1023 characters each) and points copyData at
  // the record. A record that was filled before keeps its bytes behind the
  // new NULs.
  void Fill(std::u16string_view tag, std::u16string_view displayName);
};

struct HandedOverJob {
  std::u16string tag;
  std::u16string displayName;
};

// The job of a received record; nothing when the record states more than
// kCopyDataBytes or its data is missing.
std::optional<HandedOverJob> ReadHandedOverJob(const COPYDATASTRUCT* copyData);

}  // namespace jobtracker
