// The job tracker's command line: its five fields, what they ask for (a job
// to follow or a switch that opens the tracker window on a tab), and the
// instance name and label built from them.
//
// Fields (a quote is U+0022; each quote is searched for only behind the one
// before it, and text between the 2nd and 3rd, 4th and 5th, 6th and 7th
// quote is ignored):
//
//   1  printer name    between the 1st and 2nd quote; the whole line when it
//                      holds fewer than two quotes
//   2  tag or switch   between the 3rd and 4th quote (to the end without a
//                      4th); without a 3rd quote everything behind the 2nd;
//                      leading white space removed
//   3  display name    between the 5th and 6th quote (to the end without a
//                      6th); empty without a 5th
//   4  device address  between the 7th and 8th quote (to the end without an
//                      8th); empty without a 7th
//   5  owner window    behind the 8th quote up to a 9th or the end, as it
//                      stands (a blank in front included); empty without an
//                      8th
//
// A line rebuilt from separate arguments (BuildTrackerCommandLine) puts the
// first four in quotes and the fifth bare behind a blank; the parser reads
// the same fields back, the fifth with that blank in front.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jobtracker {

struct TrackerCommandLine {
  std::u16string printerName;    // field 1
  std::u16string tagOrSwitch;    // field 2
  std::u16string displayName;    // field 3
  std::u16string deviceAddress;  // field 4
  std::u16string ownerWindow;    // field 5

  bool operator==(const TrackerCommandLine&) const = default;
};

TrackerCommandLine ParseTrackerCommandLine(std::u16string_view line);

// What a start asks for. A field 2 with "/" at index 0, 1 or 2 is a switch
// and selects a tracker mode ("/s" 1, "/t" 2, "/a" 3, "/c" 4, "/r" 5, any
// other switch 1; compared exactly). Otherwise it is a job: with a display
// name in field 3 the tag is field 2, else the tag is empty and field 2 is
// the display name.
struct TrackerRequest {
  bool isSwitch = false;
  int mode = 0;  // switches only
  std::u16string tag;
  std::u16string displayName;

  bool operator==(const TrackerRequest&) const = default;
};

TrackerRequest ReadTrackerRequest(const TrackerCommandLine& fields);

// The mode of a switch text (callers check first that it is one).
int TrackerModeOfSwitch(std::u16string_view field);

// The instance name: the program's name text, then field 1 from behind its
// last "\", then (with a device address) "-" and field 4 from behind its
// last "\". It holds no "\", so it serves as the main window's class name
// and the instance mutex's name.
std::u16string TrackerInstanceName(std::u16string_view programName, const TrackerCommandLine& fields);

// The instance label used in titles and traces: field 1, and with a device
// address "-" and the whole of field 4.
std::u16string TrackerInstanceLabel(const TrackerCommandLine& fields);

// The command line of separate program arguments: the first four in quotes,
// separated by blanks, then a blank and the fifth bare. Arguments behind
// the fifth are dropped. Nothing when an argument holds a quote (it would
// move the fields) or the fifth would need one.
std::optional<std::u16string> BuildTrackerCommandLine(const std::vector<std::u16string>& arguments);

}  // namespace jobtracker
