// Opening a document or an address with ShellExecuteW. There is no shell
// here and nothing is ever run through one: every request goes to one
// opener. Tests install a recorder; otherwise the opener is a fixed program
// (the setting SHELL_OPEN_PROGRAM, else "/usr/bin/xdg-open") started with the
// file or address as its one argument, without waiting for it.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/UiTypes.h"

// Answers a value above 32 when the opener took the request, as on Windows;
// SE_ERR_NOASSOC (31) for an empty file, SE_ERR_ACCESSDENIED (5) when the
// program could not be started. Only the verb "open" (or none) is known.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);

constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

namespace platform::ui {

inline constexpr const char* kShellOpenProgramVariable = "SHELL_OPEN_PROGRAM";

// The opener: takes the file or address, answers whether it took it.
using ShellOpener = std::function<bool(const std::u16string& target)>;

// Installs an opener for the life of the object (the previous one returns
// afterwards).
class ScopedShellOpener {
 public:
  explicit ScopedShellOpener(ShellOpener opener);
  ~ScopedShellOpener();
  ScopedShellOpener(const ScopedShellOpener&) = delete;
  ScopedShellOpener& operator=(const ScopedShellOpener&) = delete;

 private:
  ShellOpener m_previous;
};

}  // namespace platform::ui
