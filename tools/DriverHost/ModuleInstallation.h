// Installing the driver's modules: copying the built .dll files into the
// driver directory's "3" folder, which is all that installing them takes.
#pragma once

#include <filesystem>
#include <vector>

namespace driverhost {

// The modules of the driver package that the build makes.
inline constexpr const char* BUILT_DRIVER_MODULES[] = {"Pormel.dll", "Coldra.dll", "Mivrel.dll", "Tesmar.dll",
                                                       "Vorlek.dll", "Dormek.dll", "Ostrel.dll"};

// Copies each module from the folder into the driver files folder (made
// with mode 0755 when missing), replacing what is there. Each module is
// written to a new file under an unpredictable name in the driver files
// folder, created exclusively, with mode 0755, and renamed over the target;
// no symbolic link there is followed. Throws HostError naming the first
// module that is missing or cannot be copied. Answers the files written.
std::vector<std::filesystem::path> InstallDriverModules(const std::filesystem::path& from,
                                                        const std::filesystem::path& driverFilesFolder);

// Where the text libraries lie, one folder per language, below the build's
// folder and below the driver files folder alike.
inline constexpr const char* TEXT_LIBRARIES_FOLDER = "Qelvo/Language Data/V5.0";
inline constexpr const char* TEXT_LIBRARY_FILE = "Lessom.dll";

// Copies the text library of each language built below the folder into the
// same language folder below the driver files folder, as InstallDriverModules
// copies a module (folders made with mode 0755). Throws HostError when no
// language was built or a library cannot be copied. Answers the files
// written.
std::vector<std::filesystem::path> InstallTextLibraries(const std::filesystem::path& from,
                                                        const std::filesystem::path& driverFilesFolder);

}  // namespace driverhost
