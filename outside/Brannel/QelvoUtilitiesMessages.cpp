/*
 * Holds the two fixed texts that SafeFormatString puts in place of a message it could not produce.
 */
#include "outside/Brannel/QelvoUtilities.h"

namespace QelvoUtilities {

// The header's extern declaration must be seen first: a const pointer at namespace scope otherwise
// has internal linkage, and other files would not link.
const WCHAR* const EMPTY_FORMATTED_MESSAGE_TEXT =
    u"A message argument was supplied, but the resulting string is empty. The format string and variable argument "
    u"list for this message causes a crash. Perhaps there's an argument mismatch or one of the arguments is a NULL "
    u"pointer. Look at the message arguments at the file and line number indicated above.";

const WCHAR* const FAILED_MESSAGE_ARGUMENTS_TEXT =
    u"A message argument was supplied, but the resulting string is empty. The argument list for this message causes "
    u"a crash. Some code that executes to marshal the arguments to pass to the format string method causes a crash "
    u"(e.g., a NULL pointer indirection). Look at the message arguments at the file and line number indicated above.";

}  // namespace QelvoUtilities
