// Any public paper fields an application may hand over - paper number,
// width, length, dmFields bits and a form name of any units but NUL -
// normalised against the page-size services of a printer with a few forms
// of its own, and written back from a paper size as the mapper does. Every
// call must return; the sanitizer configuration turns any read outside the
// devmode or the forms table into a failure.
//
// An input: 4 bytes dmFields, 2 paper number, 2 width, 2 length, then the
// form name as 16-bit units (NUL units skipped, at most 31 kept).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/fuzz/FuzzTarget.h"

namespace {

featureservicestest::FeatureServicesFixture& TheFixture() {
  static featureservicestest::FeatureServicesFixture fixture;  // one machine directory for the run
  return fixture;
}

template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof value ? size : sizeof value;
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

std::string Input(DWORD fields, SHORT paper, SHORT width, SHORT length, const std::u16string& name) {
  std::string bytes(reinterpret_cast<const char*>(&fields), 4);
  bytes.append(reinterpret_cast<const char*>(&paper), 2);
  bytes.append(reinterpret_cast<const char*>(&width), 2);
  bytes.append(reinterpret_cast<const char*>(&length), 2);
  bytes.append(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  return bytes;
}

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  return {Input(DM_PAPERSIZE, 9, 0, 0, u""), Input(DM_PAPERSIZE, 3, 0, 0, u"Tabloid"),
          Input(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 256, 4200, 2970, u""),
          Input(DM_FORMNAME, 0, 0, 0, u"A3"), Input(DM_PAPERSIZE, -5, 100, 100, u"x"),
          Input(0x1001F, 32767, -1, 32767, u"\U0001F4C4\U0001F4C4")};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  featureservicestest::FeatureServicesFixture& fixture = TheFixture();
  DEVMODEW* dm = fixture.Devmode();
  dm->dmFields = Take<DWORD>(data, size);
  dm->dmPaperSize = Take<SHORT>(data, size);
  dm->dmPaperWidth = Take<SHORT>(data, size);
  dm->dmPaperLength = Take<SHORT>(data, size);
  std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
  int units = 0;
  while (size >= 2 && units < CCHFORMNAME - 1) {
    const auto unit = Take<char16_t>(data, size);
    if (unit != 0) dm->dmFormName[units++] = unit;
  }
  // Services made per input: what one input adds to their dictionary does
  // not carry over.
  ApplicationFeatureServices services(nullptr, nullptr, dm, fixture.Handle());
  QDevmode qdm(dm);
  qdm.NormalizeAndMakeDevmodePaperSizeSettingsValid(fixture.Handle(), dm, &services);
  qdm.NormalizeAndMakeDevmodePaperSizeSettingsValid(fixture.Handle(), dm, nullptr);
  return 0;
}
