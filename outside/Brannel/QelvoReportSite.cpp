#include "outside/Brannel/QelvoReportSite.h"

#include <string_view>

namespace QelvoUtilities {

std::string QualifiedMethodName(const char* function) {
  if (function == nullptr) return std::string();
  std::string_view text(function);
  // The parameter list: the first "(" outside template brackets, skipping
  // the "(" of "operator()".
  int depth = 0;
  std::size_t open = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      if (depth > 0) --depth;
    } else if (c == '(' && depth == 0) {
      if (i >= 8 && text.substr(i - 8, 8) == "operator" && i + 1 < text.size() && text[i + 1] == ')') {
        ++i;
        continue;
      }
      open = i;
      break;
    }
  }
  if (open == std::string_view::npos) return std::string(text);
  // The name runs back from there to the last space outside template brackets.
  std::size_t start = 0;
  depth = 0;
  for (std::size_t i = open; i-- > 0;) {
    char c = text[i];
    if (c == '>') {
      ++depth;
    } else if (c == '<') {
      if (depth > 0) --depth;
    } else if (c == ' ' && depth == 0) {
      start = i + 1;
      break;
    }
  }
  std::string_view name = text.substr(start, open - start);
  while (!name.empty() && (name.front() == '*' || name.front() == '&')) name.remove_prefix(1);
  return std::string(name);
}

std::string SourceFileForReport(const char* file) {
  if (file == nullptr) return std::string();
  // The build names every source relative to the tree (root CMakeLists).
  std::string result(file);
  std::size_t lastSeparator = result.find_last_of("/\\");
  std::size_t dot = result.find_last_of('.');
  if (dot != std::string::npos && (lastSeparator == std::string::npos || dot > lastSeparator)) result.resize(dot);
  for (char& c : result) {
    if (c == '/') c = '\\';
  }
  return result;
}

}  // namespace QelvoUtilities
