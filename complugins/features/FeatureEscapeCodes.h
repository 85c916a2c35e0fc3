// The private escapes that the page features answer, and the reply word
// they write. The watermark escape is asked first; an escape it does not
// know (E_NOTIMPL) goes on to the LAN fax feature.
#pragma once

#include "platform/WinTypes.h"

// A watermark's parts for this job (WatermarkVerticalFeature.h).
constexpr ULONG QLV_ESC_WATERMARK = 0xF4357504;
// The LAN fax data (LanFaxVerticalFeature.h).
constexpr ULONG QLV_ESC_FAX_RECIPIENTS = 0xF43575CC;
constexpr ULONG QLV_ESC_FAX_COVER_SHEET = 0xF43575CD;
constexpr ULONG QLV_ESC_FAX_OPTIONS = 0xF43575CF;
constexpr ULONG QLV_ESC_FAX_CONFIRMATION_EMAIL = 0xF43575D0;

namespace FeatureEscapes {

// The sender asks for no reply (0 and no pointer) or for one 32-bit reply
// word (1 and a pointer); any other combination is refused.
inline bool IsReplyRequestValid(ULONG cjOut, PVOID pvOut) {
  return (cjOut == 0 && pvOut == nullptr) || (cjOut == 1 && pvOut != nullptr);
}

// Writes the reply word, little-endian, never more bytes than the sender's
// buffer holds: the declared size may count bytes, so a size of 1 receives
// the word's first byte only.
void WriteReplyWord(ULONG cjOut, PVOID pvOut, DWORD value);

}  // namespace FeatureEscapes
