// The layout of a module's resources: one blob in the ELF section
// ".qlvrsrc" of the module file. add_module_resources and add_data_module
// (cmake/Modules.cmake) build it; ResourceDirectory.h reads it, both from a
// loaded module's memory and from a file loaded as data.
//
// Every number is little-endian; offsets count from the first byte of the
// blob. The blob starts at the start of the section; the section may be
// longer than the blob (the compiler may pad it), and what follows the blob
// is not read.
//
//   Header, 24 bytes
//     0   8  magic "QLVRSRC" and a zero byte
//     8   4  format version, 1
//    12   4  entry count
//    16   4  blob size, header included (at most the section's size)
//    20   4  data start: where the names end and the resources' bytes begin;
//            a multiple of 8
//   Directory, from byte 24: one 16-byte entry per resource
//     0   4  type: a number 1..65535, or kNamed | the offset of its name
//     4   4  id: the same
//     8   4  offset of the resource's bytes: a multiple of 8, at or after
//            the data start
//    12   4  size of the resource's bytes; offset + size is at most the blob
//            size
//   Names, from the end of the directory to the data start: each a 2-byte
//   length (1 or more) followed by that many UTF-16 units, at an even offset,
//   in upper case (names are compared without ASCII case).
//   Data, from the data start: each resource's bytes at its offset, zero
//   bytes between them.
//
// The first entry of a type and id is the one found. A module holds one
// blob: the generated source defines it under one symbol name, so a second
// blob in the same module fails its link.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::resource_section {

// The section's name, and the symbol of the blob in the generated source.
inline constexpr char kSectionName[] = ".qlvrsrc";
inline constexpr char kBlobSymbol[] = "platform_module_resource_section";

inline constexpr unsigned char kMagic[8] = {'Q', 'L', 'V', 'R', 'S', 'R', 'C', 0};
inline constexpr std::uint32_t kVersion = 1;

inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kVersionOffset = 8;
inline constexpr std::size_t kCountOffset = 12;
inline constexpr std::size_t kBlobSizeOffset = 16;
inline constexpr std::size_t kDataStartOffset = 20;

inline constexpr std::size_t kEntrySize = 16;
inline constexpr std::size_t kEntryTypeOffset = 0;
inline constexpr std::size_t kEntryIdOffset = 4;
inline constexpr std::size_t kEntryDataOffset = 8;
inline constexpr std::size_t kEntryDataSizeOffset = 12;

// The flag of a type or id given by name; the low bits are the name's offset.
inline constexpr std::uint32_t kNamed = 0x80000000u;

// Where each resource's bytes start; the blob itself is aligned to
// kBlobAlignment in memory and its size is a multiple of it.
inline constexpr std::size_t kDataAlignment = 8;
inline constexpr std::size_t kBlobAlignment = 16;

static_assert(kMagicOffset + sizeof(kMagic) == kVersionOffset);
static_assert(kDataStartOffset + 4 == kHeaderSize);
static_assert(kEntryDataSizeOffset + 4 == kEntrySize);
static_assert(kHeaderSize % 4 == 0 && kEntrySize % 4 == 0, "names start at an even offset");
static_assert(kBlobAlignment % kDataAlignment == 0);

}  // namespace platform::resource_section
