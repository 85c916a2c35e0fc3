// Opens a help topic by the help rule (HelpLocation.h): the location goes to
// ShellExecuteW, an internet address the user cannot reach shows text 1768
// with caption 1312, and anything else opens nothing (traced).
#pragma once

#include "outside/Brannel/CQString.h"

void ShowHelpTopic(const CQString& helpFormat, const CQString& topic);
