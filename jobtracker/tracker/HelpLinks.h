// Links the tracker window opens.
//
// PlaceHelpTopic: the help location with the topic in place of its first
// "%s"; every other "%" stays as it is (the location is never used as a
// format), and a location without "%s" is opened as it is.
//
// CheckedDeviceLink: a link the device provides (its support and help
// pages) is opened only as an absolute http or https URL with a host and no
// blank or control character; white space at its end is trimmed first.
// Anything else answers nothing (the caller traces it and opens nothing).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jobtracker {

std::u16string PlaceHelpTopic(std::u16string_view helpLocation, std::u16string_view topic);

std::optional<std::u16string> CheckedDeviceLink(std::u16string_view link);

// Opens a link the device provided when CheckedDeviceLink lets it through
// (ShellExecuteW, verb "Open", shown normally); traces and opens nothing
// otherwise. True when it was handed to the opener.
bool OpenDeviceLink(std::u16string_view link);

// Opens the help location with the topic placed (PlaceHelpTopic); nothing
// for a blank topic or location. A location that holds "http:" while the
// user cannot reach the Internet (NetworkInterfaces) is not opened: a
// message box without owner (text 1768, caption 1312, warning) says so.
// True when it was handed to the opener.
bool OpenHelpTopic(std::u16string_view helpLocation, std::u16string_view topic);

}  // namespace jobtracker
