/*
 * Hands web links and help pages to the shell. OpenDeviceLink puts its text through
 * CheckedDeviceLink and opens the trimmed copy that comes back; OpenHelpTopic builds its target
 * with PlaceHelpTopic. Both end in Open and return its result, and both return false without
 * calling the shell when they refuse.
 */
#include "jobtracker/tracker/HelpLinks.h"

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Mivrel/NetworkInterfaces.h"
#include "platform/AsciiText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/WindowStyles.h"

namespace jobtracker {

namespace {

bool IsBlankOrControl(char16_t unit) {
  return unit <= 0x20 || unit == 0x7F || (unit >= 0x80 && unit <= 0x9F) || unit == 0x00A0 || unit == 0x2028 ||
         unit == 0x2029 || unit == 0x3000 || (unit >= 0x2000 && unit <= 0x200B) || unit == 0xFEFF;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && platform::ascii::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::u16string PlaceHelpTopic(std::u16string_view helpLocation, std::u16string_view topic) {
  const std::size_t placeholder = helpLocation.find(u"%s");
  if (placeholder == std::u16string_view::npos) return std::u16string(helpLocation);
  std::u16string result(helpLocation.substr(0, placeholder));
  result += topic;
  // The 2 skips the "%s" itself. "a%sb%s" with topic "T" gives "aTb%s".
  result += helpLocation.substr(placeholder + 2);
  return result;
}

std::optional<std::u16string> CheckedDeviceLink(std::u16string_view link) {
  while (!link.empty() && IsBlankOrControl(link.back())) link.remove_suffix(1);
  // The end is already trimmed, so a blank found here stands in front or inside, and the link is
  // refused, not repaired.
  for (char16_t unit : link) {
    if (IsBlankOrControl(unit)) return std::nullopt;
  }
  std::u16string_view rest;
  if (StartsWithNoCase(link, u"http://")) {
    rest = link.substr(7);
  } else if (StartsWithNoCase(link, u"https://")) {
    rest = link.substr(8);
  } else {
    return std::nullopt;
  }
  // Without any of the three characters find_first_of gives npos, and substr then takes the whole
  // rest.
  std::u16string_view authority = rest.substr(0, rest.find_first_of(u"/?#"));
  const std::size_t at = authority.rfind(u'@');
  // Cuts user information at the last "@", so that the host tests below see only what follows:
  // "a@b@host" leaves "host".
  if (at != std::u16string_view::npos) authority.remove_prefix(at + 1);
  std::u16string_view host = authority;
  if (!host.empty() && host.front() == u'[') {
    const std::size_t close = host.find(u']');
    if (close == std::u16string_view::npos || close == 1) return std::nullopt;
  } else {
    // Drops a port: ":80" leaves an empty host and is refused.
    host = host.substr(0, host.find(u':'));
    if (host.empty() || host.find(u'\\') != std::u16string_view::npos) return std::nullopt;
  }
  return std::u16string(link);
}

namespace {

bool Open(const std::u16string& target) {
  const HINSTANCE answer = ShellExecuteW(nullptr, u"Open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success by a value above 32; smaller values are error codes, not
  // handles.
  return reinterpret_cast<INT_PTR>(answer) > 32;
}

bool IsBlank(std::u16string_view text) {
  for (char16_t unit : text) {
    if (unit > u' ') return false;
  }
  return true;
}

}  // namespace

bool OpenDeviceLink(std::u16string_view link) {
  std::optional<std::u16string> checked = CheckedDeviceLink(link);
  if (!checked) {
    // Only the length is traced, not the device's text.
    Q_TRACE(DebugMessageCategory::INFO, u"A link of the device is not an absolute web address; not opened (%d characters)",
            static_cast<int>(link.size()));
    return false;
  }
  return Open(*checked);
}

bool OpenHelpTopic(std::u16string_view helpLocation, std::u16string_view topic) {
  if (IsBlank(topic) || IsBlank(helpLocation)) return false;
  if (helpLocation.find(u"http:") != std::u16string_view::npos && !NetworkInterfaces::CanUserAccessInternet()) {
    const UINT readingOrder = TextResourceLoader::IsRightToLeftLanguage() ? MB_RTLREADING : 0;
    MessageBoxW(nullptr, TextResourceLoader::LoadStringW(1768), TextResourceLoader::LoadStringW(1312),
                MB_OK | MB_ICONWARNING | readingOrder);
    return false;
  }
  return Open(PlaceHelpTopic(helpLocation, topic));
}

}  // namespace jobtracker
