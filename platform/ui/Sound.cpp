/*
 * Appends each sound request to one mutex-guarded list and hands the whole list over on demand,
 * leaving it empty.
 */
#include "platform/ui/Sound.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_lock;
std::vector<platform::ui::PlayedSound>* g_played = new std::vector<platform::ui::PlayedSound>();

}  // namespace

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags) {
  std::u16string name;
  // SND_RESOURCE (0x00040004) contains the SND_MEMORY bit, so this test skips both.
  const bool named = sound != nullptr && (flags & SND_MEMORY) == 0 && !IS_INTRESOURCE(sound);
  if (named) name = sound;
  std::lock_guard<std::mutex> guard(g_lock);
  g_played->push_back(platform::ui::PlayedSound{std::move(name), flags});
  return TRUE;
}

namespace platform::ui {

std::vector<PlayedSound> TakePlayedSounds() {
  std::lock_guard<std::mutex> guard(g_lock);
  return std::exchange(*g_played, {});
}

}  // namespace platform::ui
