// Reading a resource section: what the build's writer lays out reads back
// whole, and a blob that is cut, corrupted or random is refused or read only
// inside its bytes. Every blob is read from a heap buffer of exactly its
// size, so the sanitizer preset sees any read past it.
#include "platform/ResourceDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/ResourceSectionFormat.h"
#include "platform/resourcewriter/ResourceSectionWriter.h"

namespace {

namespace format = platform::resource_section;
using platform::ResourceDirectory;
using platform::resourcewriter::ResourceKey;
using platform::resourcewriter::ResourceToWrite;

// The text is copied up to its length, so an empty string gives an empty resource.
std::vector<unsigned char> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Numbers and names for types and ids, bytes of odd and even sizes, and an
// empty resource.
std::vector<ResourceToWrite> SampleResources() {
  // The order matters: the writer keeps it, and the corruption table below picks entries by index.
  // Entry 0 must have a number for its type and for its id, and entry 1 a name for its type
  // (PSPROC). Put new samples at the end, or the edits hit fields of another kind.
  return {
      {ResourceKey{10, {}}, ResourceKey{7, {}}, BytesOf("seven"), "seven.bin"},
      {ResourceKey{0, u"PSPROC"}, ResourceKey{101, {}}, BytesOf(std::string(100, 'p')), "procset.ps"},
      {ResourceKey{10, {}}, ResourceKey{0, u"CONFIG"}, {}, "config.txt"},
      {ResourceKey{0, u"X"}, ResourceKey{0, u"NAMED.ID-2"}, BytesOf("abc"), "named.bin"},
      {ResourceKey{6, {}}, ResourceKey{65535, {}}, BytesOf("\x01\x00\x41\x00"), "block.bin"},
  };
}

// A copy of the bytes in a heap buffer of exactly their size.
class ExactBuffer {
 public:
  // The array is made with new and the vector's exact size, with no spare capacity behind it. A
  // read of even one byte too many then leaves the allocation.
  explicit ExactBuffer(const std::vector<unsigned char>& bytes)
      : m_size(bytes.size()), m_bytes(new unsigned char[bytes.size()]) {
    // An empty vector may hand out a null data(), which memcpy must not be given even for zero
    // bytes. The zero-length array still has an address that is not null.
    if (m_size > 0) std::memcpy(m_bytes.get(), bytes.data(), m_size);
  }
  const unsigned char* Data() const { return m_bytes.get(); }
  std::size_t Size() const { return m_size; }

 private:
  std::size_t m_size;
  std::unique_ptr<unsigned char[]> m_bytes;
};

// The entries of the result point into the buffer, so the buffer must outlive every use of them. A
// temporary buffer will do only where the caller looks at nothing but success and why.
std::optional<ResourceDirectory> ReadBlob(const ExactBuffer& buffer, std::string& why) {
  return ResourceDirectory::Read(buffer.Data(), buffer.Size(), why);
}

// Every entry lies inside the buffer, and its bytes can be read.
void ExpectEntriesInside(const ResourceDirectory& directory, const ExactBuffer& buffer) {
  for (const platform::ResourceEntry& entry : directory.Entries()) {
    // Exactly one of name and number must be set. With an empty name and number 10 this compares
    // true with false and passes; with both set or both missing the two sides are equal and it
    // fails.
    EXPECT_TRUE(entry.typeName.empty() != (entry.typeId == 0));
    EXPECT_TRUE(entry.name.empty() != (entry.id == 0));
    // ASSERT returns from this helper, so the bytes of an entry outside the buffer are not touched
    // by the copy below.
    ASSERT_GE(entry.data, buffer.Data());
    // The end may equal the end of the buffer, since the last entry can reach up to it.
    ASSERT_LE(entry.data + entry.size, buffer.Data() + buffer.Size());
    // Nothing looks at the copy. Making it reads each byte of the entry, which is what lets the
    // sanitizer object.
    const std::string copy(reinterpret_cast<const char*>(entry.data), entry.size);
  }
}

TEST(ResourceDirectory, ReadsBackWhatTheWriterLaidOut) {
  const std::vector<ResourceToWrite> resources = SampleResources();
  const std::vector<unsigned char> blob = platform::resourcewriter::WriteResourceSection(resources);
  EXPECT_EQ(blob.size() % format::kBlobAlignment, 0u);
  const ExactBuffer buffer(blob);
  std::string why;
  const std::optional<ResourceDirectory> directory = ReadBlob(buffer, why);
  ASSERT_TRUE(directory) << why;
  ASSERT_EQ(directory->Entries().size(), resources.size());
  for (std::size_t i = 0; i < resources.size(); ++i) {
    // Entries are compared by index, so this also checks that reading keeps the order in which the
    // resources were given to the writer.
    const platform::ResourceEntry& entry = directory->Entries()[i];
    EXPECT_EQ(entry.typeId, resources[i].type.number) << i;
    EXPECT_EQ(entry.typeName, resources[i].type.name) << i;
    EXPECT_EQ(entry.id, resources[i].id.number) << i;
    EXPECT_EQ(entry.name, resources[i].id.name) << i;
    EXPECT_EQ(std::vector<unsigned char>(entry.data, entry.data + entry.size), resources[i].bytes) << i;
    // The offset from the start of the blob is what must be aligned. The address itself depends on
    // where the heap put the buffer.
    EXPECT_EQ((entry.data - buffer.Data()) % format::kDataAlignment, 0) << i;
  }
}

// A section holds the blob and may be longer (padding); any shorter section
// cuts the blob and is refused.
TEST(ResourceDirectory, RefusesEveryCutOfABlob) {
  std::vector<unsigned char> blob = platform::resourcewriter::WriteResourceSection(SampleResources());
  // This runs from 0 bytes to one byte short, so the cuts fall in the header, the directory, the
  // names and the data in turn.
  for (std::size_t size = 0; size < blob.size(); ++size) {
    const ExactBuffer cut(std::vector<unsigned char>(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size)));
    std::string why;
    EXPECT_FALSE(ReadBlob(cut, why)) << "cut to " << size << " bytes";
    EXPECT_FALSE(why.empty());
  }
  // The header still gives the old size, so the reader must go by that and ignore the 40 bytes
  // behind it.
  blob.resize(blob.size() + 40, 0);
  std::string why;
  EXPECT_TRUE(ReadBlob(ExactBuffer(blob), why)) << why;
}

// Where a field of the blob or of an entry lies.
std::size_t EntryField(std::size_t entry, std::size_t offset) {
  // Entries of fixed size follow the header directly, so a field of entry 1 lies at kHeaderSize +
  // kEntrySize + offset.
  return format::kHeaderSize + entry * format::kEntrySize + offset;
}

// Overwrites four bytes in place and leaves the size of the blob alone. The offset is not checked:
// offset + 4 must not pass the end.
void Set32(std::vector<unsigned char>& blob, std::size_t offset, std::uint32_t value) {
  std::vector<unsigned char> bytes;
  platform::AppendLittle32(bytes, value);
  std::copy(bytes.begin(), bytes.end(), blob.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::uint32_t Get32(const std::vector<unsigned char>& blob, std::size_t offset) {
  return platform::ReadLittle32(blob.data() + offset);
}

// One way to spoil a good blob. The edit is made in place, and the name tells in a failure message
// which one was accepted.
struct Corruption {
  const char* name;
  std::function<void(std::vector<unsigned char>&)> apply;
};

// The edits rely on the entries of SampleResources: 0 has plain numbers, 1 has a named type. The
// last row guards the sum of offset and size: with an offset of, say, 200, adding 0xFFFFFFF8 in 32
// bits gives 192, which would look as if it fitted.
const Corruption kCorruptions[] = {
    {"magic", [](auto& blob) { blob[format::kMagicOffset + 7] = 1; }},
    {"version 0", [](auto& blob) { Set32(blob, format::kVersionOffset, 0); }},
    {"version 2", [](auto& blob) { Set32(blob, format::kVersionOffset, 2); }},
    {"blob shorter than its header", [](auto& blob) { Set32(blob, format::kBlobSizeOffset, 8); }},
    {"blob longer than the section",
     [](auto& blob) { Set32(blob, format::kBlobSizeOffset, static_cast<std::uint32_t>(blob.size() + 1)); }},
    {"directory past the blob", [](auto& blob) { Set32(blob, format::kCountOffset, 0x10000000); }},
    {"data start inside the directory", [](auto& blob) { Set32(blob, format::kDataStartOffset, format::kHeaderSize); }},
    {"data start misaligned",
     [](auto& blob) { Set32(blob, format::kDataStartOffset, Get32(blob, format::kDataStartOffset) + 2); }},
    {"data start past the blob",
     [](auto& blob) { Set32(blob, format::kDataStartOffset, static_cast<std::uint32_t>(blob.size() + 8)); }},
    {"type number 0", [](auto& blob) { Set32(blob, EntryField(0, format::kEntryTypeOffset), 0); }},
    {"id number past 65535", [](auto& blob) { Set32(blob, EntryField(0, format::kEntryIdOffset), 0x10000); }},
    {"name at an odd offset",
     [](auto& blob) {
       // For a named type this field holds the kNamed flag and the offset of the name in the blob.
       // Adding 1 keeps the flag and makes the offset odd, which 16-bit units do not allow.
       const std::size_t at = EntryField(1, format::kEntryTypeOffset);
       Set32(blob, at, Get32(blob, at) + 1);
     }},
    {"name inside the directory",
     [](auto& blob) { Set32(blob, EntryField(1, format::kEntryTypeOffset), format::kNamed | format::kHeaderSize); }},
    {"name in the data",
     [](auto& blob) {
       // The start of the data is the first offset that no name may have, though it lies inside
       // the blob.
       Set32(blob, EntryField(1, format::kEntryTypeOffset), format::kNamed | Get32(blob, format::kDataStartOffset));
     }},
    {"empty name",
     [](auto& blob) {
       // Without the flag the field is the offset of the name, whose first 16-bit unit is its
       // length. Clearing both bytes makes that length 0.
       const std::uint32_t name = Get32(blob, EntryField(1, format::kEntryTypeOffset)) & ~format::kNamed;
       blob[name] = 0;
       blob[name + 1] = 0;
     }},
    {"name running into the data",
     [](auto& blob) {
       const std::uint32_t name = Get32(blob, EntryField(1, format::kEntryTypeOffset)) & ~format::kNamed;
       // The low byte of the length becomes 255, which claims at least 510 bytes. The sample names
       // together take far less, so the name would reach into the data.
       blob[name] = 0xFF;
     }},
    {"data offset misaligned",
     [](auto& blob) {
       const std::size_t at = EntryField(0, format::kEntryDataOffset);
       Set32(blob, at, Get32(blob, at) + 4);
     }},
    {"data offset before the data", [](auto& blob) { Set32(blob, EntryField(0, format::kEntryDataOffset), 8); }},
    {"data past the blob",
     [](auto& blob) {
       // A size as large as the whole blob cannot fit, because the data starts behind the header
       // and the directory.
       Set32(blob, EntryField(1, format::kEntryDataSizeOffset), static_cast<std::uint32_t>(blob.size()));
     }},
    {"data size wrapping around",
     [](auto& blob) { Set32(blob, EntryField(1, format::kEntryDataSizeOffset), 0xFFFFFFF8); }},
};

TEST(ResourceDirectory, RefusesEachCorruption) {
  const std::vector<unsigned char> good = platform::resourcewriter::WriteResourceSection(SampleResources());
  for (const Corruption& corruption : kCorruptions) {
    // Each edit gets a fresh copy, so a refusal comes from this edit and not from an earlier one.
    std::vector<unsigned char> blob = good;
    corruption.apply(blob);
    std::string why;
    EXPECT_FALSE(ReadBlob(ExactBuffer(blob), why)) << corruption.name;
    EXPECT_FALSE(why.empty()) << corruption.name;
  }
}

// Seeded, so a failure repeats: blobs with bytes changed at random (most in
// the header, directory and names), and blobs of random bytes behind a valid
// magic and version. Each is refused or read with every entry inside it.
TEST(ResourceDirectory, RandomBlobsAreRefusedOrReadInBounds) {
  const std::vector<unsigned char> good = platform::resourcewriter::WriteResourceSection(SampleResources());
  const std::size_t dataStart = Get32(good, format::kDataStartOffset);
  // The numbers are taken with % straight from the generator, whose sequence the C++ standard
  // fixes. The standard distributions may differ between libraries, and a failing round could then
  // not be repeated elsewhere.
  std::mt19937 random(7151);
  int read = 0, refused = 0;
  for (int round = 0; round < 5000; ++round) {
    std::vector<unsigned char> blob = good;
    // Rounds 4, 9, 14 and so on, 1000 of the 5000, get random bytes; the others get one to four
    // changed bytes.
    if (round % 5 == 4) {
      blob.resize(format::kHeaderSize + random() % 200);
      for (std::size_t i = format::kCountOffset; i < blob.size(); ++i) blob[i] = static_cast<unsigned char>(random());
    } else {
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) {
        // One change in four may fall anywhere, the rest below the data. The sample data is over
        // 100 bytes long, so an even choice would waste many changes on bytes that decide nothing
        // about the structure.
        const std::size_t span = random() % 4 == 0 ? blob.size() : dataStart;
        blob[random() % span] = static_cast<unsigned char>(random());
      }
    }
    const ExactBuffer buffer(blob);
    std::string why;
    const std::optional<ResourceDirectory> directory = ReadBlob(buffer, why);
    SCOPED_TRACE("round " + std::to_string(round));
    if (directory) {
      ++read;
      ExpectEntriesInside(*directory, buffer);
    } else {
      ++refused;
      EXPECT_FALSE(why.empty());
    }
  }
  // Had all rounds gone the same way, one of the two branches above would have checked nothing.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
