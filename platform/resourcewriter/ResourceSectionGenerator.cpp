// The build's resource generator: turns the list of a target's resources
// (ResourceList.h) into the source that carries its resource section.
//
//   platform_resource_generator module|data <list file> <source to write>
//
// "module" writes C++ that registers the resources when the module loads,
// "data" C that holds the section alone (add_data_module). On an error it
// prints the file and line at fault and exits with 1, which fails the build.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/resourcewriter/GeneratedResourceSource.h"
#include "platform/resourcewriter/ResourceList.h"
#include "platform/resourcewriter/ResourceSectionWriter.h"

namespace {

using namespace platform::resourcewriter;

std::string ReadList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the resource list");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the whole file under a temporary name first, so that an
// interrupted build leaves no half source behind.
void WriteSource(const std::filesystem::path& path, const std::string& source) {
  const std::filesystem::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) throw std::runtime_error(temporary.string() + ": cannot write the resource source");
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 4 ? argv[1] : "";
  if (mode != "module" && mode != "data") {
    std::fprintf(stderr, "usage: %s module|data <resource list> <source to write>\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<ResourceToWrite> resources = ReadResourceList(ReadList(argv[2]), argv[2]);
    if (resources.empty()) throw std::runtime_error(std::string(argv[2]) + ": the target has no resources");
    const std::vector<unsigned char> blob = WriteResourceSection(resources);
    WriteSource(argv[3],
                GeneratedResourceSource(blob, resources,
                                        mode == "module" ? SourceKind::RegisteredModule : SourceKind::DataOnlyModule));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s\n", error.what());
    return 1;
  }
  return 0;
}
