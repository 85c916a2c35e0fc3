// The bytes of one message sent to a window of another process of the same
// user, and of its answer, over the window's endpoint (WindowEndpoints.h).
// Our own form, little-endian throughout:
//
//   request  0  4  magic "QWM1"
//            4  4  message
//            8  8  wParam
//           16  8  lParam (ignored for WM_COPYDATA)
//           24  8  COPYDATASTRUCT.dwData (WM_COPYDATA only, else 0)
//           32  4  data byte count n, at most kMaxCopyDataBytes (WM_COPYDATA
//                  only, else 0)
//           36  4  class name length c in UTF-16 units, at most
//                  kMaxClassNameUnits
//           40 2c  the class name the sender looked for, UTF-16LE
//        40+2c  n  the data
//   answer   0  4  magic "QWA1"
//            4  4  status (WireStatus)
//            8  8  the window procedure's result (0 unless delivered)
//
// A probe (FindWindowW checking that the endpoint lives and is the window
// looked for) is a WM_NULL request; it never reaches the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

inline constexpr std::uint32_t kMaxCopyDataBytes = 4096;
inline constexpr std::uint32_t kMaxClassNameUnits = 256;
inline constexpr std::size_t kWireRequestHeadBytes = 40;
inline constexpr std::size_t kWireAnswerBytes = 16;

enum class WireStatus : std::uint32_t {
  Delivered = 0,
  Refused = 1,   // the window does not take this message from outside
  NoWindow = 2,  // the window is gone
};

struct WireRequest {
  UINT message = 0;
  std::uint64_t wParam = 0;
  std::uint64_t lParam = 0;
  std::uint64_t copyDataTag = 0;
  std::u16string className;
  std::vector<unsigned char> data;
};

struct WireAnswer {
  WireStatus status = WireStatus::NoWindow;
  std::int64_t result = 0;
};

std::vector<unsigned char> EncodeRequest(const WireRequest& request);
// The head alone: nothing when the magic is wrong or a count exceeds its
// limit; the counts of the class name's units and of the data bytes that
// follow are returned.
std::optional<WireRequest> DecodeRequestHead(const unsigned char* head, std::uint32_t& classNameUnits,
                                             std::uint32_t& dataBytes);
// The class name's bytes as they follow the head.
std::u16string DecodeClassName(const unsigned char* bytes, std::uint32_t units);

std::vector<unsigned char> EncodeAnswer(const WireAnswer& answer);
std::optional<WireAnswer> DecodeAnswer(const unsigned char* bytes);

}  // namespace platform::ui
