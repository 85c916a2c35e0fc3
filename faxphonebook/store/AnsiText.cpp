/*
 * Converts between CQString and narrow text, measuring fields in bytes rather than characters.
 */
#include "faxphonebook/store/AnsiText.h"

#include <cstring>

#include "outside/Brannel/CodePageConversion.h"

std::string ToAnsi(const CQString& text) {
  return brannel::WideToMultiByte(text.View(), brannel::CurrentAnsiCodePage());
}

CQString FromAnsiField(const char* field, std::size_t width) {
  if (field == nullptr) return CQString();
  return CQString::FromMultiByte(std::string_view(field, strnlen(field, width)), 0);
}

void CopyToAnsiField(const CQString& text, char* field, std::size_t width) {
  if (field == nullptr || width == 0) return;
  std::u16string_view units = text.View().substr(0, std::min<std::size_t>(text.GetLength(), width - 1));
  std::string bytes = brannel::WideToMultiByte(units, brannel::CurrentAnsiCodePage());
  // One character can take several bytes, so the text loses characters from its end and is
  // converted again until it fits width - 1 bytes. A low surrogate goes together with the unit
  // before it.
  while (bytes.size() > width - 1 && !units.empty()) {
    units.remove_suffix(units.size() >= 2 && units.back() >= 0xDC00 && units.back() <= 0xDFFF ? 2 : 1);
    bytes = brannel::WideToMultiByte(units, brannel::CurrentAnsiCodePage());
  }
  std::memset(field, 0, width);
  std::memcpy(field, bytes.data(), bytes.size());
}
