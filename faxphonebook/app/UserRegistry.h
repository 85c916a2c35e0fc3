// The phonebook utility's registry values: the window size it writes per
// user, and the help-path format it reads from the machine-wide registry.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

// Writes a REG_DWORD under HKEY_CURRENT_USER\Software\Qelvo\<subkey>,
// creating the key when it does not exist; answers the Win32 error (0 on
// success).
LONG WriteUserRegistryDword(const CQString& subkey, const CQString& valueName, DWORD value);

// The value "HelpPath" of the key "PhoneBookAppHelpPath" under the registry
// root that RegistryKey numbers 3 (HKEY_LOCAL_MACHINE\Software\Qelvo);
// empty when there is none.
CQString ReadHelpPathFormat();
