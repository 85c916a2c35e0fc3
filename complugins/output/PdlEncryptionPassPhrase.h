// The pass phrase of PDL encryption: the key under which job bodies are
// encrypted when the job has no password of its own, and under which the
// per-job password travels in the job ticket. It equals the devices'
// phrase and is a setting of the machine, never a value in the code.
//
// The setting is the file "settings/PdlEncryptionPassPhrase" of the
// machine directory: exactly 29 printable ASCII characters (no blank),
// optionally followed by one line end, in a regular file (not a link) of
// the calling user that no one else may read or write (mode 0600 or
// stricter). Anything else is refused with an error that names the
// setting; the phrase itself never appears in an error or a trace.
#pragma once

#include "outside/Brannel/CQString.h"

namespace PdlEncryptionPassPhrase {

inline constexpr const char* SETTING_NAME = "PdlEncryptionPassPhrase";
inline constexpr const char* SETTING_PATH = "settings/PdlEncryptionPassPhrase";
inline constexpr int PHRASE_LENGTH = 29;

// Reads the setting. True with the phrase in phrase; false with error
// naming the setting and what is wrong (phrase emptied).
bool Load(CQString& phrase, CQString& error);

// Whether text is a valid phrase: 29 characters from "!" to "~".
bool IsValidPhrase(std::string_view text);

}  // namespace PdlEncryptionPassPhrase
