/*
 * Accepts a reply body only if it is exactly the expected JSON object, and returns its text.
 */
#include "outside/Mivrel/DeviceIdentification.h"

#include <nlohmann/json.hpp>

namespace mivrel {

std::optional<std::string> ReadIdentificationDocument(std::string_view body) {
  // With exceptions turned off, malformed input comes back as a discarded value.
  const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
  // Exactly three members, together with the three look-ups below, means that an additional member
  // refuses the document.
  if (document.is_discarded() || !document.is_object() || document.size() != 3) return std::nullopt;
  const auto format = document.find("format");
  const auto version = document.find("formatVersion");
  const auto identification = document.find("identification");
  if (format == document.end() || *format != "qelvo-scripted-device") return std::nullopt;
  if (version == document.end() || !version->is_number_integer() || *version != 1) return std::nullopt;
  if (identification == document.end() || !identification->is_string()) return std::nullopt;
  std::string text = identification->get<std::string>();
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace mivrel
