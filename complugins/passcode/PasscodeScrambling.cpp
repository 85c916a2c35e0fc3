#include "complugins/passcode/PasscodeScrambling.h"

#include <string>
#include <string_view>

#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/Base64.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/RegistryKey.h"

namespace passcode {

namespace {

// The built-in pads (see the header): the driver's own, in force unless the
// machine sets others. Lower-case letters, so that a passcode of digits
// scrambles to printable letters and signs.
constexpr const WCHAR* kBuiltInPad = u"fnwnujpgzp";
constexpr const WCHAR* kBuiltInBase64Pad = u"ZGlGHpYaaxLBejYWooSc";

std::u16string ReadPad(const WCHAR* valueName, const WCHAR* builtIn) {
  RegistryKey settings;
  if (!settings.OpenRegistryKey(HKEY_LOCAL_MACHINE, CQString(PAD_SETTINGS_KEY))) return builtIn;
  const CQString pad = settings.GetStringValue(CQString(valueName), CQString(builtIn));
  return pad.IsEmpty() ? std::u16string(builtIn) : std::u16string(pad.View());
}

// The pad unit of a position: zero past the pad's end.
WCHAR PadUnit(const std::u16string& pad, size_t position) { return position < pad.size() ? pad[position] : 0; }

ScrambledPasscode Refused(Refusal refusal) { return ScrambledPasscode{refusal, CQString()}; }

}  // namespace

const char* RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "accepted";
    case Refusal::TooLong:
      return "too long for the device's form";
    case Refusal::ZeroInScrambledText:
      return "its scrambled form would end early";
    case Refusal::QuoteOrControl:
      return "it would carry a double quote or a control character";
    case Refusal::NotInCodePage:
      return "it would carry a character the code page lacks";
    case Refusal::OutsideSingleByte:
      return "it holds a character the device's form cannot carry";
    case Refusal::Missing:
      return "the private job has no passcode the device takes";
  }
  return "refused";
}

ScrambledPasscode ScramblePasscode(const CQString& passcode) {
  std::u16string_view units = passcode.View();
  units = units.substr(0, units.find(u'\0'));
  if (units.empty()) return {};
  if (units.size() > LONGEST_SCRAMBLED_PASSCODE) return Refused(Refusal::TooLong);
  const std::u16string pad = ReadPad(PAD_SETTING_VALUE, kBuiltInPad);
  std::u16string scrambled;
  for (size_t i = 0; i < units.size(); ++i) {
    const WCHAR unit = static_cast<WCHAR>(units[i] ^ PadUnit(pad, i));
    if (unit == 0) return Refused(Refusal::ZeroInScrambledText);
    if (unit == u'"' || streamtext::IsControlUnit(unit)) return Refused(Refusal::QuoteOrControl);
    scrambled.push_back(unit);
  }
  const UINT codePage = brannel::CurrentAnsiCodePage();
  if (brannel::MultiByteToWide(brannel::WideToMultiByte(scrambled, codePage), codePage) != scrambled) {
    return Refused(Refusal::NotInCodePage);
  }
  return ScrambledPasscode{Refusal::None, CQString(std::move(scrambled))};
}

ScrambledPasscode ScramblePasscodeToBase64(const CQString& passcode) {
  const std::u16string_view units = passcode.View();
  if (units.empty()) return {};
  if (units.size() > LONGEST_BASE64_PASSCODE) return Refused(Refusal::TooLong);
  const std::u16string pad = ReadPad(BASE64_PAD_SETTING_VALUE, kBuiltInBase64Pad);
  std::string bytes;
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] > 0xFF) return Refused(Refusal::OutsideSingleByte);
    bytes.push_back(static_cast<char>((units[i] ^ PadUnit(pad, i)) & 0xFF));
  }
  const std::string text = Base64::Encode(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  return ScrambledPasscode{Refusal::None, CQString(text.c_str())};
}

Refusal CheckClearPasscode(const CQString& passcode) {
  for (WCHAR unit : passcode.View()) {
    if (unit == u'"' || streamtext::IsControlUnit(unit)) return Refusal::QuoteOrControl;
  }
  return Refusal::None;
}

}  // namespace passcode
