/*
 * Turns a resource section's bytes into a list of entries that point back into it. Read checks the
 * header first, then the entry count and the data start, and only then walks the directory,
 * because each check relies on the limits set by the ones before. ReadKey decodes the type and id
 * of each entry within those limits. The first failure abandons the whole directory and leaves its
 * reason in why.
 */
#include "platform/ResourceDirectory.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/AsciiText.h"
#include "platform/LittleEndian.h"
#include "platform/ResourceSectionFormat.h"

namespace platform {

namespace {

namespace format = resource_section;

// Offsets from the blob's first byte. Read makes sure that namesStart <= dataStart <= blobSize
// before any name is read.
struct Bounds {
  std::size_t namesStart;  // the end of the directory
  std::size_t dataStart;
  std::size_t blobSize;
};

// Reads a type or id field into a number or an upper-case name; false with
// why when the number is out of range or the name leaves the names area.
bool ReadKey(const unsigned char* blob, const Bounds& bounds, std::uint32_t field, std::u16string& name, WORD& number,
             std::string& why) {
  // A clear top bit means a number. name then stays empty, which is how an entry shows that its
  // type or id is numeric.
  if ((field & format::kNamed) == 0) {
    if (field == 0 || field > 0xFFFF) {
      why = "a resource number " + std::to_string(field) + " is not between 1 and 65535";
      return false;
    }
    number = static_cast<WORD>(field);
    return true;
  }
  const std::size_t offset = field & ~format::kNamed;
  // The offset is compared with dataStart before the subtraction, which is unsigned and would
  // otherwise wrap. Two bytes must remain for the length itself.
  if (offset % 2 != 0 || offset < bounds.namesStart || offset > bounds.dataStart ||
      bounds.dataStart - offset < 2) {
    why = "a name at byte " + std::to_string(offset) + " is outside the names";
    return false;
  }
  const std::size_t length = ReadLittle16(blob + offset);
  // Counts the whole units that fit behind the length: with the data at 64 and a name at 56, 6
  // bytes remain, so a length of 3 passes and 4 fails.
  if (length == 0 || (bounds.dataStart - offset - 2) / 2 < length) {
    why = "the name at byte " + std::to_string(offset) + " is empty or runs past the end of the names";
    return false;
  }
  name.resize(length);
  for (std::size_t i = 0; i < length; ++i) name[i] = ascii::ToUpper(ReadLittle16(blob + offset + 2 + 2 * i));
  return true;
}

}  // namespace

std::optional<ResourceDirectory> ResourceDirectory::Read(const unsigned char* section, std::size_t size,
                                                         std::string& why) {
  // Must come first: the reads of the header fields below rely on these bytes being there.
  if (size < format::kHeaderSize) {
    why = "the resource section is cut short (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  if (!std::equal(std::begin(format::kMagic), std::end(format::kMagic), section + format::kMagicOffset)) {
    why = "the resource section does not start with its magic";
    return std::nullopt;
  }
  const std::uint32_t version = ReadLittle32(section + format::kVersionOffset);
  if (version != format::kVersion) {
    why = "the resource section has format version " + std::to_string(version) + ", not " +
          std::to_string(format::kVersion);
    return std::nullopt;
  }
  const std::size_t count = ReadLittle32(section + format::kCountOffset);
  const std::size_t blobSize = ReadLittle32(section + format::kBlobSizeOffset);
  const std::size_t dataStart = ReadLittle32(section + format::kDataStartOffset);
  // From here on blobSize is the limit, not size, and the subtraction in the next check cannot
  // wrap.
  if (blobSize < format::kHeaderSize || blobSize > size) {
    why = "the resource blob's size (" + std::to_string(blobSize) + " bytes) is shorter than its header or " +
          "runs past the end of its section (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  // Dividing the room avoids a product that could overflow. A blob of 64 bytes has 40 behind its
  // header, enough for 2 entries.
  if (count > (blobSize - format::kHeaderSize) / format::kEntrySize) {
    why = "the resource directory's " + std::to_string(count) + " entries run past the end of the blob";
    return std::nullopt;
  }
  const Bounds bounds{format::kHeaderSize + count * format::kEntrySize, dataStart, blobSize};
  // The data may start right at namesStart when no resource has a name: 2 entries end at byte 56,
  // already a multiple of 8.
  if (dataStart < bounds.namesStart || dataStart > blobSize || dataStart % format::kDataAlignment != 0) {
    why = "the resource data start " + std::to_string(dataStart) + " is outside the blob or misaligned";
    return std::nullopt;
  }

  ResourceDirectory directory;
  directory.m_section = section;
  // The count was checked against the blob, so a false count cannot ask for more entries than the
  // section's own size allows.
  directory.m_entries.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* field = section + format::kHeaderSize + i * format::kEntrySize;
    ResourceEntry& entry = directory.m_entries[i];
    std::string problem;
    if (!ReadKey(section, bounds, ReadLittle32(field + format::kEntryTypeOffset), entry.typeName, entry.typeId,
                 problem) ||
        !ReadKey(section, bounds, ReadLittle32(field + format::kEntryIdOffset), entry.name, entry.id, problem)) {
      why = "resource entry " + std::to_string(i) + ": " + problem;
      return std::nullopt;
    }
    const std::size_t offset = ReadLittle32(field + format::kEntryDataOffset);
    const std::size_t length = ReadLittle32(field + format::kEntryDataSizeOffset);
    // offset > blobSize is tested before blobSize - offset for the same reason as in ReadKey. An
    // empty resource may lie exactly at the blob's end.
    if (offset < dataStart || offset % format::kDataAlignment != 0 || offset > blobSize || length > blobSize - offset) {
      why = "resource entry " + std::to_string(i) + ": its " + std::to_string(length) + " bytes at byte " +
            std::to_string(offset) + " are outside the resource data";
      return std::nullopt;
    }
    entry.data = section + offset;
    entry.size = static_cast<DWORD>(length);
  }
  // The entries' buffer is moved out, not copied, so their addresses survive the return; a copy of
  // the directory would hold its entries at other addresses.
  return directory;
}

}  // namespace platform
