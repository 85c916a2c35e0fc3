// The numbers of the texts the phonebook store shows, loaded from the text
// library with TextResourceLoader::LoadStringW.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/WinTypes.h"

namespace storetexts {

constexpr UINT OPEN_FAILED_CAPTION = 2155;
constexpr UINT OPEN_FAILED = 2462;          // format: the path
constexpr UINT MESSAGE_BUTTON = 2995;       // the message dialog's button
constexpr UINT GROUP_EXISTS_CAPTION = 3457;
constexpr UINT GROUP_EXISTS = 1798;         // format: the group's name
constexpr UINT PERSON_EXISTS_CAPTION = 3148;
constexpr UINT PERSON_EXISTS_CAPTION_A = 3614;  // the same, for an old-format book
constexpr UINT PERSON_EXISTS = 1872;        // format: name and fax number
constexpr UINT BOOK_FULL_CAPTION = 3605;
constexpr UINT BOOK_FULL = 4324;            // format: the capacity
constexpr UINT NEW_GROUP_NAME = 582;        // the stem of a generated group name
constexpr UINT DELETE_MANY = 4023;          // format: the number of entries
constexpr UINT DELETE_MANY_CAPTION = 2034;
constexpr UINT DELETE_ONE_CAPTION = 3035;
constexpr UINT DELETE_GROUP = 538;          // format: the group's bare name
constexpr UINT DELETE_PERSON = 314;         // format: name and fax number

// The text with this number formatted with the arguments. Texts of the text
// library are the program's own resources and may be formats; one whose
// placeholders do not fit the arguments is shown as it stands.
template <typename... Args>
CQString Formatted(UINT id, const Args&... args) {
  const CQString format = TextResourceLoader::LoadStringW(id);
  CQString text;
  if (!text.Format(brannel::FormatText::Trusted(format), args...)) text = format;
  return text;
}

}  // namespace storetexts
