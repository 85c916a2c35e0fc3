// PasscodeScrambling: the two forms in which a job passcode travels to the
// device, each made by combining the passcode's UTF-16 units by exclusive or
// with a pad that the devices also know.
//
// The pads are settings: HKEY_LOCAL_MACHINE "Software\Qelvo\PasscodeScrambling",
// REG_SZ "Pad" (10 characters, for ScramblePasscode) and "Base64Pad" (20
// characters, for ScramblePasscodeToBase64). Without a setting the built-in
// pads hold. Scrambling is obfuscation, not protection: the pads are the
// devices' and anyone with the driver knows them; they keep a passcode from
// being read at a glance in the stream. A pad is read only within its
// length: every unit after it counts as zero, so the unit at the pad's length
// is sent unchanged.
//
// A passcode is refused - the caller must not send the job at all - when its
// scrambled form could not bring it to the device unchanged. Refusals name a
// reason, never the passcode. Passcodes and pads never reach a trace.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace passcode {

inline constexpr const WCHAR* PAD_SETTINGS_KEY = u"Software\\Qelvo\\PasscodeScrambling";
inline constexpr const WCHAR* PAD_SETTING_VALUE = u"Pad";
inline constexpr const WCHAR* BASE64_PAD_SETTING_VALUE = u"Base64Pad";
inline constexpr size_t PAD_LENGTH = 10;
inline constexpr size_t BASE64_PAD_LENGTH = 20;
// The longest passcodes each form carries.
inline constexpr size_t LONGEST_SCRAMBLED_PASSCODE = PAD_LENGTH + 1;
inline constexpr size_t LONGEST_BASE64_PASSCODE = 21;

enum class Refusal {
  None,
  TooLong,                // more units than the form carries
  ZeroInScrambledText,    // a unit equal to its pad unit would end the text
  QuoteOrControl,         // the text would hold a double quote or control character
  NotInCodePage,          // the text would hold a character the code page lacks
  OutsideSingleByte,      // a unit above U+00FF loses its high byte in Base64
  Missing,                // a private job without a passcode, or one too short
};

// The reason as words for a report ("too long", ...).
const char* RefusalText(Refusal refusal);

struct ScrambledPasscode {
  Refusal refusal = Refusal::None;
  CQString text;  // empty when refused
  bool IsRefused() const { return refusal != Refusal::None; }
};

// The passcode scrambled with the pad, for a quoted PJL value written in the
// ANSI code page. Empty passcode: empty text, not refused. Refused: over 11
// units, a scrambled unit of zero, a scrambled double quote or control
// character, or a scrambled character the ANSI code page lacks.
ScrambledPasscode ScramblePasscode(const CQString& passcode);
// The low bytes of the passcode scrambled with the Base64 pad, in Base64.
// Empty passcode: empty text. Refused: over 21 units, or a unit above
// U+00FF (its high byte would be lost).
ScrambledPasscode ScramblePasscodeToBase64(const CQString& passcode);
// Whether the passcode may go in the clear into a quoted PJL value: it holds
// no double quote and no control character, either of which the value's
// guard would remove, so that the job would be held under an altered key.
Refusal CheckClearPasscode(const CQString& passcode);

}  // namespace passcode
