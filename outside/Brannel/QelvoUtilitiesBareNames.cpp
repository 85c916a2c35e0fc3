/*
 * Narrows a view of the name step by step and copies characters just once, while dropping the
 * blanks.
 */
#include <string>

#include "outside/Brannel/QelvoUtilities.h"

namespace QelvoUtilities {

CQString GetNameWithoutExtensionOrSpaces(const CQString& fileName) {
  std::u16string_view name(fileName.GetString(), static_cast<size_t>(fileName.GetLength()));
  const size_t separator = name.find_last_of(u"\\/");
  if (separator != std::u16string_view::npos) name.remove_prefix(separator + 1);
  // Searched after the folders are gone, so "C:\v1.2\Tool" gives "Tool"; "a.tar.gz" gives "a.tar".
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) name = name.substr(0, dot);
  std::u16string bare;
  for (WCHAR unit : name)
    if (unit != u' ' && unit != u'\t') bare.push_back(unit);
  return CQString(std::move(bare));
}

}  // namespace QelvoUtilities
