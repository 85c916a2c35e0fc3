#include "platform/DataModuleImage.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/ResourceSectionFormat.h"
#include "platform/TrustedModuleFile.h"

namespace platform {

namespace {

// The copy of the section is made with new[], whose memory is aligned so.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= resource_section::kDataAlignment);

using ElfHeader = ElfW(Ehdr);
using SectionHeader = ElfW(Shdr);

// The section headers of a file and the table of their names.
struct SectionTable {
  std::vector<SectionHeader> headers;
  std::string names;  // empty when the file names no sections
};

// Reads the section header table and its name table; false with why when
// either lies outside the file. No table (e_shoff 0) reads as empty.
bool ReadSectionTable(const TrustedModuleFile& file, SectionTable& table, std::string& why) {
  ElfHeader header{};
  if (!file.ReadAt(&header, sizeof(header), 0)) {
    why = "cannot read its ELF header";
    return false;
  }
  if (header.e_shoff == 0) return true;
  if (header.e_shentsize != sizeof(SectionHeader)) {
    why = "malformed section header table (entries of " + std::to_string(header.e_shentsize) + " bytes)";
    return false;
  }
  std::uint64_t count = header.e_shnum;
  std::uint64_t namesIndex = header.e_shstrndx;
  // With very many sections the first header holds the real count and index.
  if (count == 0 || namesIndex == SHN_XINDEX) {
    SectionHeader first{};
    if (!file.Holds(header.e_shoff, sizeof(first)) || !file.ReadAt(&first, sizeof(first), header.e_shoff)) {
      why = "its section header table starts past the end of the file";
      return false;
    }
    if (count == 0) count = first.sh_size;
    if (namesIndex == SHN_XINDEX) namesIndex = first.sh_link;
  }
  if (count > file.Size() / sizeof(SectionHeader) || !file.Holds(header.e_shoff, count * sizeof(SectionHeader))) {
    why = "its section header table (" + std::to_string(count) + " entries at byte " + std::to_string(header.e_shoff) +
          ") runs past the end of the file";
    return false;
  }
  table.headers.resize(count);
  if (!file.ReadAt(table.headers.data(), count * sizeof(SectionHeader), header.e_shoff)) {
    why = "cannot read its section headers";
    return false;
  }
  if (namesIndex == SHN_UNDEF || count == 0) return true;
  if (namesIndex >= count) {
    why = "its section name table is section " + std::to_string(namesIndex) + " of " + std::to_string(count);
    return false;
  }
  const SectionHeader& names = table.headers[namesIndex];
  if (names.sh_type == SHT_NOBITS || !file.Holds(names.sh_offset, names.sh_size)) {
    why = "its section name table lies outside the file";
    return false;
  }
  table.names.resize(names.sh_size);
  if (!file.ReadAt(table.names.data(), table.names.size(), names.sh_offset)) {
    why = "cannot read its section name table";
    return false;
  }
  return true;
}

// The index of the one section of that name, or -1; false with why when a
// section's name lies outside the name table or has no end there, or two
// sections have the name.
bool FindSection(const SectionTable& table, std::string_view wanted, long& found, std::string& why) {
  found = -1;
  if (table.names.empty()) return true;
  for (std::size_t i = 0; i < table.headers.size(); ++i) {
    const std::size_t at = table.headers[i].sh_name;
    if (at >= table.names.size() || std::memchr(table.names.data() + at, 0, table.names.size() - at) == nullptr) {
      why = "the name of section " + std::to_string(i) + " is outside the section name table or has no end";
      return false;
    }
    if (std::string_view(table.names.data() + at) != wanted) continue;
    if (found >= 0) {
      why = "it has two sections named " + std::string(wanted);
      return false;
    }
    found = static_cast<long>(i);
  }
  return true;
}

}  // namespace

std::shared_ptr<const DataModuleImage> DataModuleImage::Read(const TrustedModuleFile& file, std::string& why) {
  SectionTable table;
  long index = -1;
  if (!ReadSectionTable(file, table, why) || !FindSection(table, resource_section::kSectionName, index, why)) {
    return nullptr;
  }
  std::shared_ptr<DataModuleImage> image(new DataModuleImage());
  if (index < 0) return image;
  const SectionHeader& section = table.headers[static_cast<std::size_t>(index)];
  if (section.sh_type == SHT_NOBITS) {
    why = "its resource section has no bytes in the file";
    return nullptr;
  }
  if (!file.Holds(section.sh_offset, section.sh_size)) {
    why = "its resource section (" + std::to_string(section.sh_size) + " bytes at byte " +
          std::to_string(section.sh_offset) + ") lies outside the file";
    return nullptr;
  }
  const std::size_t size = section.sh_size;
  image->m_section.reset(new unsigned char[size]);
  if (!file.ReadAt(image->m_section.get(), size, section.sh_offset)) {
    why = "cannot read its resource section";
    return nullptr;
  }
  std::string problem;
  image->m_resources = ResourceDirectory::Read(image->m_section.get(), size, problem);
  if (!image->m_resources) {
    why = "malformed resources: " + problem;
    return nullptr;
  }
  return image;
}

}  // namespace platform
