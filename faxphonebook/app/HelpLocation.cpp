/*
 * Builds a help location from a format and a topic and decides whether it may be opened.
 * ResolveHelpLocation starts with a result of Nothing and fills it in only after the checks for a
 * web address or for a file path have passed, so each early return means that nothing opens. A web
 * address is judged by its text alone, a path also by a look at the disk.
 */
#include "faxphonebook/app/HelpLocation.h"

#include "platform/FileSystem.h"

namespace {

bool StartsWithNoCase(const CQString& text, const char16_t* prefix) {
  const CQString start(prefix);
  return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

bool IsBlankOrControl(WCHAR c) { return c <= u' ' || c == 0x7F; }

// An http or https address with a host and no blank or control character.
bool IsWebAddress(const CQString& location, int schemeLength) {
  for (int i = 0; i < location.GetLength(); ++i) {
    if (IsBlankOrControl(location[i])) return false;
  }
  // For a rest of "user@host/page" hostEnd stops at 9, the authority is "user@host", and the part
  // after the last @ is "host". Without an @, at stays -1 and the whole authority is the host.
  const CQString rest = location.Mid(schemeLength);
  int hostEnd = 0;
  while (hostEnd < rest.GetLength() && rest[hostEnd] != u'/' && rest[hostEnd] != u'?' && rest[hostEnd] != u'#') {
    ++hostEnd;
  }
  // The host is what follows any user part; it must not be empty.
  const CQString authority = rest.Left(hostEnd);
  int at = -1;
  for (int i = 0; i < authority.GetLength(); ++i) {
    if (authority[i] == u'@') at = i;
  }
  const CQString host = authority.Mid(at + 1);
  // A leading colon is a port with no host before it, as in ":80".
  return !host.IsEmpty() && host[0] != u':';
}

bool IsAbsolutePath(const CQString& path) {
  if (path.GetLength() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
      path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) {
    return true;
  }
  return path.GetLength() >= 1 && (path[0] == u'\\' || path[0] == u'/');
}

bool IsExistingRegularFile(const CQString& path) {
  const DWORD attributes = GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

HelpLocation ResolveHelpLocation(const CQString& format, const CQString& topic, bool internetAllowed) {
  HelpLocation help;
  if (format.IsEmpty()) return help;
  CQString location = format;
  const int placeholder = location.Find(u"%s");
  // The 2 skips the characters of "%s" itself; a format without the placeholder is used unchanged.
  if (placeholder >= 0) location = location.Left(placeholder) + topic + location.Mid(placeholder + 2);

  int schemeLength = 0;
  if (StartsWithNoCase(location, u"http://")) schemeLength = 7;
  if (StartsWithNoCase(location, u"https://")) schemeLength = 8;
  if (schemeLength > 0) {
    // A bad web address ends here and is never tried as a file path.
    if (!IsWebAddress(location, schemeLength)) return help;
    help.action = internetAllowed ? HelpAction::Open : HelpAction::NeedsInternet;
    help.location = location;
    return help;
  }
  // Unlike in a web address, blanks are accepted, because file paths may contain them.
  for (int i = 0; i < location.GetLength(); ++i) {
    if (location[i] < u' ') return help;
  }
  if (!IsAbsolutePath(location) || !IsExistingRegularFile(location)) return help;
  help.action = HelpAction::Open;
  help.location = location;
  return help;
}
