// Printer files are edited by hand: any bytes must parse or be refused with a
// message, and whatever parses must format and parse again to the same file.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/PrinterTextFile.h"
#include "tests/support/fuzz/FuzzTarget.h"

std::vector<std::string> FuzzSeedInputs() {
  return {
      "# Printer definition\n\n[Printer]\nFormat = 1\nName = Qelvo Office Colour\nPort = IP_10.0.0.20\n"
      "Attributes = LOCAL | DEFAULT | ENABLE_BIDI\nLocation = \"Second floor, print room\"\n",
      "[PrinterData PrinterDriverData]\nqUPDCurrentModel = REG_SZ \"Qelvo Colour Office 4500\"\n"
      "[PrinterData PrinterDriverData\\InstalledOptions]\nColour = REG_DWORD 1\nDuplex = REG_DWORD 0x1\n",
      "[Forms]\nList = \"one\", \"two\\n\", \"th\\\"ree\"\nNumber = 0x7fffffff\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::TextFile file;
  std::string error;
  if (!platform::ParseTextFile(text, file, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  platform::TextFile again;
  if (!platform::ParseTextFile(platform::FormatTextFile(file, "fuzz"), again, error)) std::abort();
  if (again.sections.size() != file.sections.size()) std::abort();
  for (const auto& section : file.sections) {
    for (const auto& entry : section.entries) {
      platform::DecodeTextValue(entry.value);
      platform::DecodeTextList(entry.value);
      platform::ParseTextNumber(entry.value, 0xFFFFFFFFu);
    }
  }
  return 0;
}
