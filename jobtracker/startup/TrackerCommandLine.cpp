/*
 * Splits the command line into fields by the positions of its quotes, then derives from those
 * fields the request (job or switch) and the instance's name and label. ParseTrackerCommandLine
 * runs first, since the other readers take its result. BuildTrackerCommandLine goes the opposite
 * way, from separate arguments to one line.
 */
#include "jobtracker/startup/TrackerCommandLine.h"

namespace jobtracker {

namespace {

constexpr char16_t kQuote = u'"';
constexpr std::size_t kNone = std::u16string_view::npos;

bool IsWhiteSpace(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\v' || unit == u'\f';
}

// The quote at or behind from, or kNone; kNone stays kNone.
std::size_t NextQuote(std::u16string_view line, std::size_t from) {
  if (from == kNone || from > line.size()) return kNone;
  return line.find(kQuote, from);
}

// The text between an opening quote and the next one (or the end).
std::u16string_view Quoted(std::u16string_view line, std::size_t open, std::size_t close) {
  const std::size_t start = open + 1;
  return close == kNone ? line.substr(start) : line.substr(start, close - start);
}

std::u16string_view AfterLastBackslash(std::u16string_view text) {
  const std::size_t slash = text.rfind(u'\\');
  return slash == kNone ? text : text.substr(slash + 1);
}

}  // namespace

TrackerCommandLine ParseTrackerCommandLine(std::u16string_view line) {
  TrackerCommandLine fields;
  std::size_t quotes[9];
  std::size_t from = 0;
  for (std::size_t& quote : quotes) {
    quote = NextQuote(line, from);
    // A missing quote stays missing for all later ones; adding 1 to kNone would wrap to 0 and
    // start the search again at the front.
    from = quote == kNone ? kNone : quote + 1;
  }
  if (quotes[1] == kNone) {
    fields.printerName = line;
    return fields;
  }
  fields.printerName = Quoted(line, quotes[0], quotes[1]);
  // For "P1" /t there is no third quote, so the rest behind P1 is taken and its blank removed,
  // giving /t.
  std::u16string_view second = quotes[2] == kNone ? line.substr(quotes[1] + 1) : Quoted(line, quotes[2], quotes[3]);
  while (!second.empty() && IsWhiteSpace(second.front())) second.remove_prefix(1);
  fields.tagOrSwitch = second;
  if (quotes[4] != kNone) fields.displayName = Quoted(line, quotes[4], quotes[5]);
  if (quotes[6] != kNone) fields.deviceAddress = Quoted(line, quotes[6], quotes[7]);
  if (quotes[7] != kNone) fields.ownerWindow = Quoted(line, quotes[7], quotes[8]);
  return fields;
}

int TrackerModeOfSwitch(std::u16string_view field) {
  if (field == u"/s") return 1;
  if (field == u"/t") return 2;
  if (field == u"/a") return 3;
  if (field == u"/c") return 4;
  if (field == u"/r") return 5;
  return 1;
}

TrackerRequest ReadTrackerRequest(const TrackerCommandLine& fields) {
  TrackerRequest request;
  // The slash may stand up to index 2, so ab/c counts as a switch (mode 1, as no text matches),
  // while abc/d is a job.
  const std::size_t slash = fields.tagOrSwitch.find(u'/');
  if (slash != kNone && slash <= 2) {
    request.isSwitch = true;
    request.mode = TrackerModeOfSwitch(fields.tagOrSwitch);
    return request;
  }
  if (!fields.displayName.empty()) {
    request.tag = fields.tagOrSwitch;
    request.displayName = fields.displayName;
  } else {
    request.displayName = fields.tagOrSwitch;
  }
  return request;
}

// With program name Prog, printer \\srv\P1 and device D2 the result is ProgP1-D2; without a device
// it is ProgP1.
std::u16string TrackerInstanceName(std::u16string_view programName, const TrackerCommandLine& fields) {
  std::u16string name(programName);
  name += AfterLastBackslash(fields.printerName);
  if (!fields.deviceAddress.empty()) {
    name += u'-';
    name += AfterLastBackslash(fields.deviceAddress);
  }
  return name;
}

std::u16string TrackerInstanceLabel(const TrackerCommandLine& fields) {
  std::u16string label = fields.printerName;
  if (!fields.deviceAddress.empty()) {
    label += u'-';
    label += fields.deviceAddress;
  }
  return label;
}

std::optional<std::u16string> BuildTrackerCommandLine(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (std::size_t n = 0; n < arguments.size() && n < 5; ++n) {
    const std::u16string& argument = arguments[n];
    // Fields are found by counting quotes, so one inside an argument would shift every field
    // behind it.
    if (argument.find(kQuote) != std::u16string::npos) return std::nullopt;
    if (n > 0) line += u' ';
    if (n < 4) {
      line += kQuote;
      line += argument;
      line += kQuote;
    } else {
      line += argument;
    }
  }
  return line;
}

}  // namespace jobtracker
