#include "platform/RegistryNames.h"

#include <cstdint>

namespace platform {

char16_t FoldNameUnit(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  // Latin-1 supplement: capitals A-grave to Thorn, but the multiplication sign.
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x0100 && c <= 0x017F) {
    // Latin Extended-A pairs capitals and small letters side by side; the
    // pairs start on even code points except in the two odd-paired runs.
    if (c == 0x0130 || c == 0x0131 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    if (c == 0x0178) return 0x00FF;  // Y with diaeresis pairs with a Latin-1 letter
    bool oddPaired = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    bool isCapital = oddPaired ? (c % 2 == 1) : (c % 2 == 0);
    return isCapital ? static_cast<char16_t>(c + 1) : c;
  }
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return static_cast<char16_t>(c + 0x20);  // Greek
  if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);                 // Cyrillic
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);                 // Cyrillic extras
  return c;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = FoldNameUnit(c);
  return folded;
}

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldNameUnit(a[i]) != FoldNameUnit(b[i])) return false;
  }
  return true;
}

int CompareNames(std::u16string_view a, std::u16string_view b) {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    char16_t x = FoldNameUnit(a[i]);
    char16_t y = FoldNameUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::size_t HashName(std::u16string_view name) {
  // FNV-1a over the folded units.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char16_t c : name) {
    hash = (hash ^ FoldNameUnit(c)) * 0x100000001B3ull;
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace platform
