// The machine directory: one folder that stands for the Windows machine.
//
// The environment variable PLATFORM_MACHINE_DIR names it. Everything the
// Windows layer keeps about the machine lives below it:
//
//   registry/             the registry hives (HKLM, and one HKCU per user)
//   printers/             the spooler's printers and their printer data
//   forms/                the spooler's forms database
//   spool/drivers/x64/    the printer-driver directory; the driver's files in "3"
//   spool/jobs/           the job spool: one file per job's bytes, one record per job
//   objects/              machine-wide named kernel objects
//   users/<uid>/          per-user data (private, mode 0700): temp/, objects/, profile/
//
// Paths: the Windows layer hands out paths in Windows form, with "\" between
// components ("\tmp\machine\spool\drivers\x64"), and accepts both "\" and "/"
// on input, so code written for Windows paths (cutting at the last backslash,
// appending "\3\") works unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

inline constexpr const char* kMachineDirectoryVariable = "PLATFORM_MACHINE_DIR";

// The machine directory's root, or an empty path when the variable is unset.
std::filesystem::path MachineRoot();

// The root joined with a relative path of "/"-separated components. Throws
// std::runtime_error when no machine directory is configured.
std::filesystem::path MachinePath(std::string_view relative);

std::filesystem::path RegistryFolder();
std::filesystem::path PrintersFolder();
std::filesystem::path FormsFolder();
std::filesystem::path PrinterDriverDirectory();  // spool/drivers/x64
std::filesystem::path JobSpoolFolder();
std::filesystem::path MachineObjectsFolder();

// The calling user's private folder users/<uid>, created 0700 on first use;
// a folder that exists but belongs to another user, or that others may
// enter, is refused with std::runtime_error.
std::filesystem::path CurrentUserFolder();
std::filesystem::path CurrentUserObjectsFolder();
std::filesystem::path CurrentUserTempFolder();
// users/<uid>/redirect: where the rendering plug-in keeps the job files it
// redirects; private like the others.
std::filesystem::path CurrentUserRedirectFolder();

// Creates a folder (and its parents) with the given mode for the last
// component when missing.
void EnsureFolder(const std::filesystem::path& folder, unsigned mode = 0755);

// Creates a folder that several users write into (and its parents) when
// missing: sticky and writable by all, like /tmp, so that nobody can remove
// or replace another user's files. A path there that is not a folder (a
// symbolic link included) is refused with std::system_error (EACCES).
void EnsureSharedFolder(const std::filesystem::path& folder);

// Encodes outside text (a printer name, a port name, an object name) as one
// file-name component that can never leave its folder: UTF-8 with every byte
// outside [A-Za-z0-9 _-,+()] written as %XX, so "/", "\", "." and control
// characters cannot appear; an empty text becomes "%". The encoding keeps
// letter case; callers that compare names without case fold first.
std::string EncodeNameComponent(std::u16string_view name);
std::u16string DecodeNameComponent(std::string_view component);

// Path conversion between the Windows form and the native form.
std::filesystem::path NativePath(std::u16string_view windowsPath);
std::u16string WindowsPath(const std::filesystem::path& nativePath);

}  // namespace platform
