// The bytes of a built module file, with the ELF structures that tests look
// at or craft (headers, section headers, program headers, the resource
// section), read and changed in place.
#pragma once

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platformtest {

// What a module file gets: read and run by all, written by its owner only,
// so the loader's rule trusts it.
inline constexpr std::filesystem::perms kModuleFileMode =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_read | std::filesystem::perms::others_exec;

class ModuleFileBytes {
 public:
  explicit ModuleFileBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
  static ModuleFileBytes FromFile(const std::filesystem::path& path);

  std::string& Bytes() { return m_bytes; }
  const std::string& Bytes() const { return m_bytes; }

  // A value of type T at the byte offset (which must lie inside the bytes).
  template <typename T>
  T Read(std::size_t offset) const {
    T value{};
    std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
    return value;
  }
  template <typename T>
  void Write(std::size_t offset, const T& value) {
    std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
  }

  ElfW(Ehdr) Header() const { return Read<ElfW(Ehdr)>(0); }
  std::size_t SectionHeaderOffset(std::size_t index) const;
  ElfW(Shdr) Section(std::size_t index) const { return Read<ElfW(Shdr)>(SectionHeaderOffset(index)); }
  void SetSection(std::size_t index, const ElfW(Shdr)& section) { Write(SectionHeaderOffset(index), section); }
  // The index of the section of that name; fails the test (and answers 0)
  // when there is none.
  std::size_t SectionIndex(std::string_view name) const;
  // Where the section's bytes start in the file.
  std::size_t SectionStart(std::string_view name) const { return Section(SectionIndex(name)).sh_offset; }

  std::vector<ElfW(Phdr)> ProgramHeaders() const;
  // Where the last loadable segment ends in the file.
  std::size_t LoadedExtent() const;
  // The entries of the dynamic section (empty without one).
  std::vector<ElfW(Dyn)> DynamicEntries() const;

  // Writes the bytes as a module file with kModuleFileMode.
  void WriteTo(const std::filesystem::path& path) const;

 private:
  std::string m_bytes;
};

}  // namespace platformtest
