/*
 * Splits a command line in two stages: Split walks the line with an index and collects strings,
 * then CommandLineToArgvW copies them into one allocation. Both readers return the index where
 * they stopped, and Split skips the blanks in between. The first argument has a reader of its own
 * because backslashes and inner quotes carry no special meaning there.
 */
#include "platform/ShellCommandLine.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

namespace {

bool IsBlank(WCHAR unit) { return unit == u' ' || unit == u'\t'; }

std::u16string RunningProgramPath() {
  std::vector<char> buffer(4096);
  // readlink adds no terminating null, so the string below is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return std::u16string();
  return platform::WindowsPath(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// The first argument: up to the next double quote when it begins with one,
// else up to the first blank.
std::size_t ReadProgramName(std::u16string_view line, std::u16string& name) {
  std::size_t i = 0;
  if (!line.empty() && line[0] == u'"') {
    const std::size_t close = line.find(u'"', 1);
    if (close == std::u16string_view::npos) {
      name.assign(line.substr(1));
      // Without a closing quote the rest of the line is the name, and returning the line's size
      // ends the loop in Split.
      return line.size();
    }
    name.assign(line.substr(1, close - 1));
    // Text right after the closing quote starts the next argument even without a blank: "a"b gives
    // a and b.
    return close + 1;
  }
  while (i < line.size() && !IsBlank(line[i])) ++i;
  // A line that starts with a blank gives an empty name, and its first word becomes the second
  // argument.
  name.assign(line.substr(0, i));
  return i;
}

// One of the later arguments, starting at a non-blank unit.
std::size_t ReadArgument(std::u16string_view line, std::size_t i, std::u16string& argument) {
  bool inQuotes = false;
  while (i < line.size()) {
    const WCHAR unit = line[i];
    if (IsBlank(unit) && !inQuotes) break;
    if (unit == u'\\') {
      std::size_t run = 0;
      while (i < line.size() && line[i] == u'\\') {
        ++run;
        ++i;
      }
      // Three backslashes and a quote give one backslash and a literal quote; four give two
      // backslashes, and the quote is left for the next round.
      if (i < line.size() && line[i] == u'"') {
        argument.append(run / 2, u'\\');
        if (run % 2 == 1) {
          argument.push_back(u'"');
          ++i;
        }
        // With an even run the quote is read next and switches the mode.
      } else {
        argument.append(run, u'\\');
      }
      continue;
    }
    if (unit == u'"') {
      // The pair is taken without leaving the quotes, so "a""b" gives a"b.
      if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
        argument.push_back(u'"');
        i += 2;
        continue;
      }
      inQuotes = !inQuotes;
      ++i;
      continue;
    }
    argument.push_back(unit);
    ++i;
  }
  return i;
}

std::vector<std::u16string> Split(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  if (line.empty()) {
    arguments.push_back(RunningProgramPath());
    return arguments;
  }
  std::u16string name;
  std::size_t i = ReadProgramName(line, name);
  arguments.push_back(std::move(name));
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string argument;
    i = ReadArgument(line, i, argument);
    // An argument written as two quotes is empty but still counts.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* numArgs) {
  if (!numArgs) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::vector<std::u16string> arguments =
      Split(commandLine ? std::u16string_view(commandLine) : std::u16string_view());

  // One block: the pointer array (with a final null) followed by the texts.
  const std::size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
  // Each text needs one more unit for its null: a and bc take 2 + 3 = 5 units.
  std::size_t textUnits = 0;
  for (const auto& argument : arguments) textUnits += argument.size() + 1;
  auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, pointerBytes + textUnits * sizeof(WCHAR)));
  if (!block) return nullptr;
  // The pointers come first because they need the stricter alignment; the caller frees the block
  // through this same address.
  auto** pointers = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<WCHAR*>(block + pointerBytes);
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    pointers[n] = text;
    std::memcpy(text, arguments[n].data(), arguments[n].size() * sizeof(WCHAR));
    text[arguments[n].size()] = 0;
    text += arguments[n].size() + 1;
  }
  pointers[arguments.size()] = nullptr;
  *numArgs = static_cast<int>(arguments.size());
  return pointers;
}
