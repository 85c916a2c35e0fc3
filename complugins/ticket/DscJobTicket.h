// The DSC-comment job ticket (the format DscJobTicket): the job's settings
// as a block of "%QLV" comment lines at the start of the print stream, for
// devices that take the ticket in that form instead of the XML ticket.
//
// The block is ASCII; every line ends with one LF, no CR is written and no
// NUL ends it. It begins with "%QLVbegin: 001.0300\n" and ends with
// "%QLVend\n"; the lines between come from the data model's current
// settings, each under its own condition (DscJobTicket.cpp lists them).
//
// Text from the settings - titles, sender and recipient names, messages,
// the data model's value names - cannot break its line: it loses its
// control characters (ESC, CR and LF among them, the same guard as every
// comment text of the stream), every character outside ASCII becomes one
// "?", and each line is cut to MAX_DSC_LINE_BYTES before its LF. So the
// block keeps one setting a line and always ends with "%QLVend".
#pragma once

#include <cstddef>
#include <string>

class FeatureServices;

namespace ticket {

// The longest line of the block, without its LF.
inline constexpr std::size_t MAX_DSC_LINE_BYTES = 255;

// The whole block for the settings.
std::string MakeDscJobTicket(const FeatureServices& services);

}  // namespace ticket
