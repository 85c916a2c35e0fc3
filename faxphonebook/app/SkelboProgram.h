// The phonebook utility's start-up and message loop: the text library (the
// program's own languages, or a printer's with "-n"), the hidden frame
// window, the main dialog and the loop with its accelerators. There is no
// single-instance check: every start is a new process.
#pragma once

#include <string>

#include "faxphonebook/app/SkelboCommandLine.h"
#include "platform/ui/UiTypes.h"

// The setting (environment variable) that names a PNG file: once the main
// window shows and the loop is idle, the program writes the window there and
// closes as on Close.
inline constexpr const char* kSkelboWindowPngVariable = "SKELBO_WINDOW_PNG";

// Loads the text library: the printer's when a printer name is given, else
// "<program folder>Qelvo\Language Data\V5.0\<user's language>\Lessom.dll".
void LoadSkelboTexts(const CQString& printerName);

// The help-path format: "-h", else the registry value.
CQString SkelboHelpFormat(const SkelboCommandLine& commandLine);

// What the loop does with a message before dispatching it: the accelerator
// keys (table 151) become commands of the main dialog, then the main
// dialog's keyboard navigation; true when one of them took it.
bool TranslateSkelboMessage(HWND mainDialog, HACCEL accelerators, MSG* message);

// Registers the program's dialogs, makes the frame window and the main
// dialog, runs the loop until the frame window closes; answers 0.
int RunSkelbo(HINSTANCE program, const SkelboCommandLine& commandLine);
