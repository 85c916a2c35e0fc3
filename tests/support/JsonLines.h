// Files of one JSON value a line, such as the telemetry sink.
#pragma once

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// Every line of the file parsed on its own (throws on a line that is not
// JSON); empty when the file is missing.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path);

}  // namespace testsupport
