// Where the online help opens: the help-path format with the topic in place
// of its first "%s" (any other "%" stays as it is), then judged. The result
// opens only as an http or https address (either in any case) with a host
// and no blank or control character, or as an existing regular file named by
// an absolute path. Anything else opens nothing: other schemes ("file:",
// "javascript:"), relative paths, missing files and an empty format. An
// internet address while the user cannot reach the internet asks for the
// warning instead.
#pragma once

#include "outside/Brannel/CQString.h"

enum class HelpAction {
  Open,           // hand the location to the opener
  NeedsInternet,  // an internet address the user cannot reach: warn
  Nothing,        // not a location we open
};

struct HelpLocation {
  HelpAction action = HelpAction::Nothing;
  CQString location;
};

HelpLocation ResolveHelpLocation(const CQString& format, const CQString& topic, bool internetAllowed);
