// The escapes a job of the host sends through the plug-in's escape hook (or
// the core driver's Escape when the table has no hook), at a chosen place
// in the document: POSTSCRIPT_INJECTION data and any other escape with its
// input bytes and an output of a chosen size. The host reports each
// escape's answer and the output's bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace driverhost {

struct HostEscape {
  // Sent before this page's StartPage (from 1); 0: before StartDoc; the
  // number after the last page: before EndDoc.
  unsigned beforePage = 0;
  ULONG number = 0;
  // The input; none: a null input pointer.
  std::optional<std::vector<BYTE>> input;
  ULONG outputSize = 0;
};

// The largest output a query may ask for.
inline constexpr ULONG HOST_ESCAPE_OUTPUT_MAX = 4096;

// POSTSCRIPT_INJECTION of the text at the point for the page.
HostEscape InjectionEscape(unsigned beforePage, WORD point, WORD page, const std::string& text);

// "<before-page> <number> <input> <output-size>": the number decimal or
// "0x" hexadecimal, the input as hexadecimal bytes or "-" for none; none for
// a value that is not of this form.
std::optional<HostEscape> ParseQueryEscape(const std::string& value);

// "0xF4357568 before page 1: answer 0x1, output 0a000000" for the host's
// report.
std::string DescribeEscape(const HostEscape& escape, ULONG answer, const std::vector<BYTE>& output);

}  // namespace driverhost
