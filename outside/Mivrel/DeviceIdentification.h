// The identification document of the scripted device (see
// outside/Coldra/ScriptedDeviceFormat.md). Internal to the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mivrel {

// The device's identification text (UTF-8) of a reply body; nothing for a
// body that is not an identification document.
std::optional<std::string> ReadIdentificationDocument(std::string_view body);

}  // namespace mivrel
