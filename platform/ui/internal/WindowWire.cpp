/*
 * Turns the requests and answers of the window wire form into bytes and back, one field at a time,
 * so host byte order and struct padding stay off the wire. A request is read in two steps:
 * DecodeRequestHead checks the fixed head and yields two counts, then the caller gathers that much
 * more and hands the name part to DecodeClassName. The decoders take bare pointers without a
 * length, so the caller must hold the whole head, name or answer beforehand.
 */
#include "platform/ui/internal/WindowWire.h"

#include "platform/LittleEndian.h"

namespace platform::ui {

namespace {

constexpr std::uint32_t kRequestMagic = 0x314D5751;  // "QWM1"
constexpr std::uint32_t kAnswerMagic = 0x31415751;   // "QWA1"

void Append64(std::vector<unsigned char>& bytes, std::uint64_t value) {
  platform::AppendLittle32(bytes, static_cast<std::uint32_t>(value));
  platform::AppendLittle32(bytes, static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t Read64(const unsigned char* bytes) {
  // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return platform::ReadLittle32(bytes) | (static_cast<std::uint64_t>(platform::ReadLittle32(bytes + 4)) << 32);
}

}  // namespace

std::vector<unsigned char> EncodeRequest(const WireRequest& request) {
  std::vector<unsigned char> bytes;
  bytes.reserve(kWireRequestHeadBytes + 2 * request.className.size() + request.data.size());
  platform::AppendLittle32(bytes, kRequestMagic);
  platform::AppendLittle32(bytes, request.message);
  Append64(bytes, request.wParam);
  Append64(bytes, request.lParam);
  Append64(bytes, request.copyDataTag);
  platform::AppendLittle32(bytes, static_cast<std::uint32_t>(request.data.size()));
  platform::AppendLittle32(bytes, static_cast<std::uint32_t>(request.className.size()));
  for (char16_t unit : request.className) platform::AppendLittle16(bytes, unit);
  bytes.insert(bytes.end(), request.data.begin(), request.data.end());
  return bytes;
}

std::optional<WireRequest> DecodeRequestHead(const unsigned char* head, std::uint32_t& classNameUnits,
                                             std::uint32_t& dataBytes) {
  if (platform::ReadLittle32(head) != kRequestMagic) return std::nullopt;
  WireRequest request;
  request.message = platform::ReadLittle32(head + 4);
  request.wParam = Read64(head + 8);
  request.lParam = Read64(head + 16);
  request.copyDataTag = Read64(head + 24);
  dataBytes = platform::ReadLittle32(head + 32);
  classNameUnits = platform::ReadLittle32(head + 36);
  // Checked before the caller sizes a buffer from the counts: at most 2 * 256 + 4096 = 4608 bytes
  // can follow the head. The out parameters are already written on refusal, so they count only
  // with a returned request.
  if (dataBytes > kMaxCopyDataBytes || classNameUnits > kMaxClassNameUnits) return std::nullopt;
  return request;
}

std::u16string DecodeClassName(const unsigned char* bytes, std::uint32_t units) {
  std::u16string name(units, u'\0');
  for (std::uint32_t n = 0; n < units; ++n) name[n] = static_cast<char16_t>(platform::ReadLittle16(bytes + 2 * n));
  return name;
}

std::vector<unsigned char> EncodeAnswer(const WireAnswer& answer) {
  std::vector<unsigned char> bytes;
  platform::AppendLittle32(bytes, kAnswerMagic);
  platform::AppendLittle32(bytes, static_cast<std::uint32_t>(answer.status));
  Append64(bytes, static_cast<std::uint64_t>(answer.result));
  return bytes;
}

std::optional<WireAnswer> DecodeAnswer(const unsigned char* bytes) {
  if (platform::ReadLittle32(bytes) != kAnswerMagic) return std::nullopt;
  const std::uint32_t status = platform::ReadLittle32(bytes + 4);
  // Checked before the cast, so the status is one of the enumerators; this relies on NoWindow
  // staying the highest value.
  if (status > static_cast<std::uint32_t>(WireStatus::NoWindow)) return std::nullopt;
  return WireAnswer{static_cast<WireStatus>(status), static_cast<std::int64_t>(Read64(bytes + 8))};
}

}  // namespace platform::ui
