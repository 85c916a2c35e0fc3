/*
 * Parses a file line by line; an empty line throws too, since it holds no JSON value.
 */
#include "tests/support/JsonLines.h"

#include <fstream>
#include <string>

namespace testsupport {

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) values.push_back(nlohmann::json::parse(line));
  return values;
}

}  // namespace testsupport
