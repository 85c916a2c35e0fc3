// Text from outside (the command line, file names, printer names) made safe
// to print on a terminal: control bytes are written as \xNN escapes, so that
// a name holding an escape sequence or a line break cannot rewrite the
// screen or forge a line of the host's report.
#pragma once

#include <string>
#include <string_view>

namespace driverhost {

// The text with every C0 control byte, DEL, C1 control (U+0080..U+009F in
// UTF-8) and byte that is not part of well-formed UTF-8 written as \xNN;
// everything else is kept as it is.
std::string PrintableText(std::string_view text);

}  // namespace driverhost
