// Module files loaded as data are read through their section headers and
// resource section, every part of which is checked against the file: a
// crafted or cut file is refused with ERROR_BAD_EXE_FORMAT, leaves nothing
// loaded and reads nothing outside what it holds (the sanitizer preset
// watches the reads: the section is copied into a buffer of exactly its
// size).
#include "platform/DataModuleImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/ResourceSectionFormat.h"
#include "platform/Resources.h"
#include "platform/StringTables.h"
#include "tests/platform/support/ModuleFileBytes.h"
#include "tests/platform/support/TestModuleFiles.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ResourceBytes.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
namespace format = platform::resource_section;
using platformtest::ModuleFileBytes;

using platformtest::LoadAsData;

// The well-formed module that the crafted, valid and randomly damaged files are all copied from.
fs::path EnglishModule() { return platformtest::LanguageModule("English"); }

// Where a field of the resource blob, or of its directory entry, lies in the file.
std::size_t BlobField(const ModuleFileBytes& file, std::size_t offset) {
  // Offsets in the blob count from the start of the resource section, so the section's place in
  // the file is added to get an index into the file's bytes.
  return file.SectionStart(format::kSectionName) + offset;
}
std::size_t EntryField(const ModuleFileBytes& file, std::size_t entry, std::size_t offset) {
  return BlobField(file, format::kHeaderSize + entry * format::kEntrySize + offset);
}

// The first directory entry whose id is a name.
std::size_t NamedEntry(const ModuleFileBytes& file) {
  // The id field doubles as a number or a name reference: the kNamed bit marks a name, and the
  // remaining bits are the name's offset in the blob.
  const auto count = file.Read<std::uint32_t>(BlobField(file, format::kCountOffset));
  for (std::size_t i = 0; i < count; ++i) {
    if (file.Read<std::uint32_t>(EntryField(file, i, format::kEntryIdOffset)) & format::kNamed) return i;
  }
  // ADD_FAILURE records the failure without stopping, so the caller carries on with entry 0 and
  // the test still ends as failed.
  ADD_FAILURE() << "no entry with a named id";
  return 0;
}

// Edits a copy of the header and writes it back, leaving the section's contents alone. The section
// is looked up by name, so this works only while the name table is still readable.
void SetSectionField(ModuleFileBytes& file, std::string_view name, const std::function<void(ElfW(Shdr)&)>& change) {
  const std::size_t index = file.SectionIndex(name);
  ElfW(Shdr) section = file.Section(index);
  change(section);
  file.SetSection(index, section);
}

void SetHeader(ModuleFileBytes& file, const std::function<void(ElfW(Ehdr)&)>& change) {
  ElfW(Ehdr) header = file.Header();
  change(header);
  file.Write(0, header);
}

// One kind of damage, applied to the bytes in memory before they are written out. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct CraftCase {
  const char* name;
  std::function<void(ModuleFileBytes&)> craft;
};

// Each case starts from the intact module and breaks one rule of the format, so a refusal points
// to the check for that rule.
const CraftCase kRefused[] = {
    {"CutInsideTheSectionHeaders",
     [](ModuleFileBytes& file) { file.Bytes().resize(file.Header().e_shoff + 2 * sizeof(ElfW(Shdr))); }},
    {"CutBeforeTheSectionHeaders", [](ModuleFileBytes& file) { file.Bytes().resize(file.Header().e_shoff); }},
    {"SectionHeadersOfAnotherSize",
     [](ModuleFileBytes& file) { SetHeader(file, [](auto& h) { h.e_shentsize = 32; }); }},
    {"SectionCountPastTheFile", [](ModuleFileBytes& file) { SetHeader(file, [](auto& h) { h.e_shnum = 0xFEFF; }); }},
    {"NameTableIndexPastTheSections",
     [](ModuleFileBytes& file) {
       SetHeader(file, [](auto& h) { h.e_shstrndx = static_cast<ElfW(Half)>(h.e_shnum + 3); });
     }},
    {"NameTableOutsideTheFile",
     [](ModuleFileBytes& file) {
       const std::size_t size = file.Bytes().size();
       // The table starts inside the file with only two bytes left, so a check of its start alone
       // would accept it.
       SetSectionField(file, ".shstrtab", [&](auto& s) { s.sh_offset = size - 2; });
     }},
    {"ResourceSectionStartsOutsideTheFile",
     [](ModuleFileBytes& file) {
       const std::size_t size = file.Bytes().size();
       SetSectionField(file, format::kSectionName, [&](auto& s) { s.sh_offset = size + 64; });
     }},
    {"ResourceSectionEndsOutsideTheFile",
     [](ModuleFileBytes& file) {
       const std::size_t size = file.Bytes().size();
       // Half of the section lies in the file and half past its end. With a size of 100, it starts
       // 50 bytes before the end and runs 50 bytes beyond it.
       SetSectionField(file, format::kSectionName, [&](auto& s) { s.sh_offset = size - s.sh_size / 2; });
     }},
    {"ResourceSectionHugerThanTheFile",
     [](ModuleFileBytes& file) {
       // The size is 2 to the power of 40, whose low 32 bits are all zero. Cut down to 32 bits it
       // would look like an empty section.
       SetSectionField(file, format::kSectionName, [](auto& s) { s.sh_size = 1ull << 40; });
     }},
    {"ResourceSectionWithoutBytes",
     [](ModuleFileBytes& file) {
       // In ELF, a section of type SHT_NOBITS takes up no space in the file, so its offset and
       // size do not describe bytes that can be read.
       SetSectionField(file, format::kSectionName, [](auto& s) { s.sh_type = SHT_NOBITS; });
     }},
    {"TwoResourceSections",
     [](ModuleFileBytes& file) {
       // A section's name is an offset into the name table. Giving .dynstr the same offset makes a
       // second section of that name without touching the table.
       const auto name = file.Section(file.SectionIndex(format::kSectionName)).sh_name;
       SetSectionField(file, ".dynstr", [&](auto& s) { s.sh_name = name; });
     }},
    {"SectionNamePastTheNameTable",
     [](ModuleFileBytes& file) {
       const auto names = file.Section(file.Header().e_shstrndx);
       SetSectionField(file, ".dynstr", [&](auto& s) { s.sh_name = static_cast<ElfW(Word)>(names.sh_size + 10); });
     }},
    {"SectionNameWithoutEnd",
     [](ModuleFileBytes& file) {
       const auto names = file.Section(file.Header().e_shstrndx);
       file.Bytes()[names.sh_offset + names.sh_size - 1] = 'x';  // the zero that ends the last name
       // The name now starts at the table's last byte, which is no longer zero, so a search for
       // its end would run out of the table.
       SetSectionField(file, ".dynstr", [&](auto& s) { s.sh_name = static_cast<ElfW(Word)>(names.sh_size - 1); });
     }},
    {"BlobWithoutItsMagic", [](ModuleFileBytes& file) { file.Bytes()[BlobField(file, format::kMagicOffset)] = 'X'; }},
    {"BlobOfAnotherVersion",
     [](ModuleFileBytes& file) { file.Write<std::uint32_t>(BlobField(file, format::kVersionOffset), 2); }},
    {"BlobLongerThanItsSection",
     [](ModuleFileBytes& file) {
       const auto section = file.Section(file.SectionIndex(format::kSectionName));
       file.Write<std::uint32_t>(BlobField(file, format::kBlobSizeOffset),
                                 static_cast<std::uint32_t>(section.sh_size + 16));
     }},
    {"EntryCountTooLarge",
     [](ModuleFileBytes& file) {
       // The count multiplied by the size of an entry does not fit in 32 bits, so the directory's
       // extent has to be worked out in a wider type.
       file.Write<std::uint32_t>(BlobField(file, format::kCountOffset), std::numeric_limits<std::uint32_t>::max());
     }},
    {"DataOffsetPastTheSection",
     [](ModuleFileBytes& file) {
       const auto section = file.Section(file.SectionIndex(format::kSectionName));
       file.Write<std::uint32_t>(EntryField(file, 0, format::kEntryDataOffset),
                                 static_cast<std::uint32_t>(section.sh_size + 8));
     }},
    {"DataSizePastTheSection",
     [](ModuleFileBytes& file) {
       // The offset stays valid and only the size is wrong. The value is still positive as a
       // signed 32-bit number, so a test for negative sizes would not catch it.
       file.Write<std::uint32_t>(EntryField(file, 0, format::kEntryDataSizeOffset), 0x7FFFFFF0);
     }},
    {"NameWithoutEnd",
     [](ModuleFileBytes& file) {
       const auto field = file.Read<std::uint32_t>(EntryField(file, NamedEntry(file), format::kEntryIdOffset));
       // Masking off kNamed leaves the offset of the name, whose first 16 bits are then set to
       // their largest value.
       file.Write<std::uint16_t>(BlobField(file, field & ~format::kNamed), 0xFFFF);
     }},
    {"NameInTheData",
     [](ModuleFileBytes& file) {
       // This offset lies within the section but where the data begins, so a check against the
       // section's bounds alone would let it through.
       const auto dataStart = file.Read<std::uint32_t>(BlobField(file, format::kDataStartOffset));
       file.Write<std::uint32_t>(EntryField(file, NamedEntry(file), format::kEntryIdOffset),
                                 format::kNamed | dataStart);
     }},
};

// GoogleTest finds this overload through the parameter's namespace, so it must stay beside the
// type. Without it, a failure would print the struct's raw bytes.
void PrintTo(const CraftCase& craft, std::ostream* out) { *out << craft.name; }

class CraftedDataModule : public testing::TestWithParam<CraftCase> {};

TEST_P(CraftedDataModule, IsRefusedAsMalformed) {
  testsupport::TempMachineDirectory folder;
  ModuleFileBytes file = ModuleFileBytes::FromFile(EnglishModule());
  GetParam().craft(file);
  const fs::path path = folder.Path("Crafted.dll");
  file.WriteTo(path);
  // Taken before the load, to show afterwards that the attempt left the file on disk unchanged.
  const std::string before = testsupport::ReadWholeFile(path);

  // Clears any earlier error, so the code checked below must have been set by this load.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadAsData(path), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT) << platform::LastModuleLoadError();
  EXPECT_NE(platform::LastModuleLoadError().find(path.string()), std::string::npos) << platform::LastModuleLoadError();
  EXPECT_FALSE(testsupport::IsLoadedFromFile(path));
  EXPECT_EQ(testsupport::ReadWholeFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CraftedDataModule, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<CraftCase>& info) { return std::string(info.param.name); });

// The counterpart of CraftCase for files that must load. hasResources selects whether the test
// expects to read resource 7 or to be told that there is none.
struct ValidCase {
  const char* name;
  std::function<void(ModuleFileBytes&)> craft;
  bool hasResources;
};

const ValidCase kValid[] = {
    {"AsBuilt", [](ModuleFileBytes&) {}, true},
    {"NoSectionHeaders",
     [](ModuleFileBytes& file) {
       // The three fields are cleared together, so the header consistently describes a file with
       // no section table.
       SetHeader(file, [](auto& h) {
         h.e_shoff = 0;
         h.e_shnum = 0;
         h.e_shstrndx = SHN_UNDEF;
       });
     },
     false},
    {"NoSectionNames", [](ModuleFileBytes& file) { SetHeader(file, [](auto& h) { h.e_shstrndx = SHN_UNDEF; }); },
     false},
    {"NoResourceSection",
     [](ModuleFileBytes& file) {
       const auto names = file.Section(file.Header().e_shstrndx);
       const auto section = file.Section(file.SectionIndex(format::kSectionName));
       // Adding 1 skips the dot and changes the first letter. The name keeps its length and the
       // section its contents, so only the lookup by name misses it.
       file.Bytes()[names.sh_offset + section.sh_name + 1] = 'X';  // ".Xlvrsrc"
     },
     false},
    {"ExtendedSectionNumbering",  // the count and the name table's index kept in the first section header
     [](ModuleFileBytes& file) {
       // The copy keeps the real count and index, which the header itself loses below. ELF reads a
       // count of 0 as "see sh_size of section 0", and SHN_XINDEX as "see sh_link of section 0".
       const ElfW(Ehdr) header = file.Header();
       ElfW(Shdr) first = file.Section(0);
       first.sh_size = header.e_shnum;
       first.sh_link = header.e_shstrndx;
       file.SetSection(0, first);
       SetHeader(file, [](auto& h) {
         h.e_shnum = 0;
         h.e_shstrndx = SHN_XINDEX;
       });
     },
     true},
};

void PrintTo(const ValidCase& valid, std::ostream* out) { *out << valid.name; }

class ValidDataModule : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidDataModule, LoadsWithOrWithoutResources) {
  testsupport::TempMachineDirectory folder;
  ModuleFileBytes file = ModuleFileBytes::FromFile(EnglishModule());
  GetParam().craft(file);
  const fs::path path = folder.Path("Valid.dll");
  file.WriteTo(path);

  HMODULE module = LoadAsData(path);
  ASSERT_NE(module, nullptr) << platform::LastModuleLoadError();
  if (GetParam().hasResources) {
    // Comparing with the source text shows that the right bytes were found, not merely that some
    // resource exists.
    EXPECT_EQ(testsupport::ResourceBytes(module, MAKEINTRESOURCEW(7), RT_RCDATA),
              platformtest::TestSourceFile("datamodules/English/language.txt"));
  } else {
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  }
  EXPECT_TRUE(FreeLibrary(module));
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidDataModule, testing::ValuesIn(kValid),
                         [](const testing::TestParamInfo<ValidCase>& info) { return std::string(info.param.name); });

// A module built without resources has no resource section.
TEST(DataModuleImage, AModuleWithoutResourcesLoadsWithNone) {
  HMODULE module = LoadAsData(testsupport::BuildBinDirectory() / "PlatformTestPlainModule.dll");
  ASSERT_NE(module, nullptr) << platform::LastModuleLoadError();
  // Strings are stored in blocks of 16, and string 1 belongs to block 1 / 16 + 1 = 1. This lookup
  // and the LoadStringW call below therefore miss the same block.
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  WCHAR text[8];
  EXPECT_EQ(LoadStringW(module, 1, text, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(module));
}

// Copies every byte that the module's resources and texts answer, and
// checks that each text lies inside its block; the sanitizer sees a read
// outside the copied section.
void ReadEverything(HMODULE module) {
  for (LPCWSTR type : {RT_RCDATA, RT_STRING}) {
    // The results are dropped on purpose: damaged data may hold anything, and what counts is that
    // reading it stays in bounds.
    for (WORD id = 1; id <= 110; ++id) testsupport::ResourceBytes(module, MAKEINTRESOURCEW(id), type);
  }
  testsupport::ResourceBytes(module, u"LANGUAGE", RT_RCDATA);
  // The ids reach different blocks and slots: 17 is slot 1 of block 2, 40 is slot 8 of block 3,
  // 1584 and 1600 open blocks 100 and 101, and 65535 is the last slot of block 4096.
  for (UINT id : {0u, 1u, 2u, 3u, 17u, 40u, 1584u, 1600u, 65535u}) {
    const WCHAR* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the text inside the module instead
    // of copying it. That text need not end in a zero, so only the returned length bounds it.
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length == 0) continue;
    HRSRC block = FindResourceW(module, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING);
    // A failed assertion returns from this function only, so the caller still frees the module.
    ASSERT_NE(block, nullptr);
    const auto* start = static_cast<const unsigned char*>(LockResource(LoadResource(module, block)));
    const auto* first = reinterpret_cast<const unsigned char*>(text);
    EXPECT_GE(first, start);
    // The length counts 16-bit units, hence the factor of two: a text of 5 units must end no later
    // than 10 bytes after its first byte.
    EXPECT_LE(first + 2 * static_cast<std::size_t>(length), start + SizeofResource(module, block));
    // Making the copy reads every unit of the text, which the pointer comparisons alone do not do.
    const std::u16string copy(text, static_cast<std::size_t>(length));
  }
}

// Seeded, so a failure repeats: bytes of the section headers, the name table
// and the resource section changed at random, and the file cut at random
// after its loadable segments. Each file either loads, and then every
// resource and text read stays inside the section, or is refused as
// malformed.
TEST(DataModuleImage, RandomDamageIsRefusedOrReadInBounds) {
  testsupport::TempMachineDirectory folder;
  const ModuleFileBytes good = ModuleFileBytes::FromFile(EnglishModule());
  const ElfW(Shdr) section = good.Section(good.SectionIndex(format::kSectionName));
  const ElfW(Shdr) names = good.Section(good.Header().e_shstrndx);
  const std::size_t tableStart = good.Header().e_shoff;
  const std::size_t fileSize = good.Bytes().size();
  // Cuts are made only from here on, so the loadable segments stay whole and the damage falls on
  // what the resource reader parses.
  const std::size_t loadedEnd = good.LoadedExtent();
  struct Region {
    std::size_t start, size;
  };
  // The second region lies within the first. Listing the blob's header and first four entries
  // again makes hits on the structure more frequent than the size of the data would allow.
  const Region regions[] = {{section.sh_offset, section.sh_size},
                            {section.sh_offset, format::kHeaderSize + 4 * format::kEntrySize},
                            {names.sh_offset, names.sh_size},
                            {tableStart, fileSize - tableStart}};

  // The standard fixes this generator's output for a given seed, and the plain remainders below
  // keep the whole sequence the same with every standard library.
  std::mt19937 random(20240611);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    // Each round starts again from the intact bytes, so damage does not build up and a failing
    // round can be understood alone.
    ModuleFileBytes file = good;
    const Region& region = regions[random() % std::size(regions)];
    // One to four bytes are written. A write may repeat a position or the value already there, so
    // a file can come out undamaged, which is why loading is also a valid outcome.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      file.Bytes()[region.start + random() % region.size] = static_cast<char>(random() % 256);
    }
    // About one file in eight is cut, to a size from loadedEnd up to one byte short of the whole.
    // The cut must follow the changes, whose positions are computed for the full size.
    if (random() % 8 == 0) file.Bytes().resize(loadedEnd + random() % (fileSize - loadedEnd));
    const fs::path path = folder.Path("Damaged" + std::to_string(round) + ".dll");
    file.WriteTo(path);
    SCOPED_TRACE("round " + std::to_string(round));
    HMODULE module = LoadAsData(path);
    if (module) {
      ++loaded;
      ReadEverything(module);
      EXPECT_TRUE(FreeLibrary(module));
    } else {
      ++refused;
      EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT) << platform::LastModuleLoadError();
    }
    // Runs after the module is freed, and keeps the folder from collecting 400 copies of it.
    fs::remove(path);
  }
  // Both outcomes happen, so the loop exercises both paths.
  EXPECT_GT(loaded, 0);
  // Guards against a loop in which every file loads, which would leave the check of the error code
  // unused.
  EXPECT_GT(refused, 0);
}

}  // namespace
