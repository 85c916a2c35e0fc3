/*
 * Loads a module file into one string of bytes, finds its ELF structures there and saves the bytes
 * again. Lookups start from the header at offset 0 and follow the file offsets it gives, not load
 * addresses. Each structure is handed out as a copy, so a changed copy reaches the bytes only
 * through Write or SetSection.
 */
#include "tests/platform/support/ModuleFileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestFiles.h"

namespace platformtest {

ModuleFileBytes ModuleFileBytes::FromFile(const std::filesystem::path& path) {
  ModuleFileBytes file(testsupport::ReadWholeFile(path));
  EXPECT_GE(file.Bytes().size(), sizeof(ElfW(Ehdr))) << path;
  return file;
}

std::size_t ModuleFileBytes::SectionHeaderOffset(std::size_t index) const {
  return Header().e_shoff + index * sizeof(ElfW(Shdr));
}

std::size_t ModuleFileBytes::SectionIndex(std::string_view name) const {
  const ElfW(Ehdr) header = Header();
  const ElfW(Shdr) names = Section(header.e_shstrndx);
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    // sh_name is an offset into the name table, where each name ends with a zero byte.
    if (std::string_view(m_bytes.data() + names.sh_offset + Section(i).sh_name) == name) return i;
  }
  ADD_FAILURE() << "no section " << name;
  return 0;
}

std::vector<ElfW(Phdr)> ModuleFileBytes::ProgramHeaders() const {
  const ElfW(Ehdr) header = Header();
  std::vector<ElfW(Phdr)> headers;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    headers.push_back(Read<ElfW(Phdr)>(header.e_phoff + i * sizeof(ElfW(Phdr))));
  }
  return headers;
}

std::size_t ModuleFileBytes::LoadedExtent() const {
  std::size_t end = 0;
  for (const ElfW(Phdr)& segment : ProgramHeaders()) {
    // p_filesz, not p_memsz: zero-filled memory takes up no bytes in the file.
    if (segment.p_type == PT_LOAD) end = std::max<std::size_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

std::vector<ElfW(Dyn)> ModuleFileBytes::DynamicEntries() const {
  std::vector<ElfW(Dyn)> entries;
  for (const ElfW(Phdr)& segment : ProgramHeaders()) {
    if (segment.p_type != PT_DYNAMIC) continue;
    // Reads whole entries only, up to DT_NULL, which ends the list and is not returned.
    for (std::size_t at = segment.p_offset; at + sizeof(ElfW(Dyn)) <= segment.p_offset + segment.p_filesz;
         at += sizeof(ElfW(Dyn))) {
      const auto entry = Read<ElfW(Dyn)>(at);
      if (entry.d_tag == DT_NULL) break;
      entries.push_back(entry);
    }
  }
  return entries;
}

void ModuleFileBytes::WriteTo(const std::filesystem::path& path) const {
  testsupport::WriteWholeFile(path, m_bytes);
  // The mode comes second because the file must exist first.
  testsupport::SetFileMode(path, kModuleFileMode);
}

}  // namespace platformtest
