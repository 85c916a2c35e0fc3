// What reaches the job tracker from outside: its command line (and the
// device address in it), a hand-off record of any size, and the links a
// device provides. Any bytes must be read without a fault; an instance name
// never holds a backslash, a rebuilt command line reads back its fields, a
// normalised address never grows a second pair of brackets, and a link let
// through is absolute http or https without blanks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "jobtracker/startup/JobTrackerCopyData.h"
#include "jobtracker/startup/TrackerCommandLine.h"
#include "jobtracker/tracker/DeviceAddress.h"
#include "jobtracker/tracker/HelpLinks.h"
#include "platform/AsciiText.h"
#include "platform/NetworkEndpoint.h"
#include "tests/support/fuzz/FuzzTarget.h"

std::vector<std::string> FuzzSeedInputs() {
  auto wide = [](const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  };
  return {
      wide(u"\"\\\\srv\\Office A\" \"T1\" \"Doc\" \"10.1.2.3\" 1234"),
      wide(u"\"Office\" /a"),
      wide(u"\"P\" \"T\" \"D\" \"fe80::1%eth0\""),
      wide(u"\"P\" \"T\" \"D\" \"[::ffff:10.1.2.3]:631\""),
      wide(u"https://support.example.com/x?y=%s \r\n"),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  using namespace jobtracker;

  const TrackerCommandLine fields = ParseTrackerCommandLine(text);
  ReadTrackerRequest(fields);
  if (TrackerInstanceName(u"Qelvo Job Tracker", fields).find(u'\\') != std::u16string::npos) std::abort();
  TrackerInstanceLabel(fields);
  if (auto line = BuildTrackerCommandLine({fields.printerName, fields.tagOrSwitch, fields.displayName,
                                           fields.deviceAddress})) {
    const TrackerCommandLine again = ParseTrackerCommandLine(*line);
    if (again.printerName != fields.printerName || again.deviceAddress != fields.deviceAddress) std::abort();
  }

  const std::u16string shown = NormaliseDeviceAddress(fields.deviceAddress);
  if (shown.rfind(u"[[", 0) == 0) std::abort();
  platform::ParseDeviceEndpoint(fields.deviceAddress);
  platform::ParseDeviceEndpoint(text);

  if (auto link = CheckedDeviceLink(text)) {
    if (link->find(u' ') != std::u16string::npos) std::abort();
    if (link->size() < 8 || !platform::ascii::EqualNoCase(std::u16string_view(*link).substr(0, 4), u"http")) {
      std::abort();
    }
  }
  PlaceHelpTopic(text, u"topic");

  // The record exactly as large as the input, so a read past it faults.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size == 0 ? 1 : size]);
  std::copy_n(data, size, bytes.get());
  COPYDATASTRUCT copy{0, static_cast<DWORD>(size), size == 0 ? nullptr : bytes.get()};
  ReadHandedOverJob(&copy);
  return 0;
}
