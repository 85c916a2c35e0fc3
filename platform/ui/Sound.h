// Sounds. The layer plays none: each request is recorded, in order, so a
// program's sounds can be checked; the record lives for the process.
#pragma once

#include <string>
#include <vector>

#include "platform/Resources.h"  // IS_INTRESOURCE
#include "platform/WinTypes.h"

constexpr DWORD SND_SYNC = 0x00000000;
constexpr DWORD SND_ASYNC = 0x00000001;
constexpr DWORD SND_NODEFAULT = 0x00000002;
constexpr DWORD SND_MEMORY = 0x00000004;
constexpr DWORD SND_LOOP = 0x00000008;
constexpr DWORD SND_NOSTOP = 0x00000010;
constexpr DWORD SND_PURGE = 0x00000040;
constexpr DWORD SND_ALIAS = 0x00010000;
constexpr DWORD SND_FILENAME = 0x00020000;
constexpr DWORD SND_RESOURCE = 0x00040004;

// Records the request and answers TRUE; a null sound (stop playing) is
// recorded with an empty name. SND_MEMORY and resource sounds are recorded
// without their bytes.
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

namespace platform::ui {

struct PlayedSound {
  std::u16string name;
  DWORD flags = 0;
};

// The requests since the process started or the last call, oldest first;
// the record is emptied.
std::vector<PlayedSound> TakePlayedSounds();

}  // namespace platform::ui
