/*
 * Builds the blob in one growing byte vector: header, directory, names, then the data of each
 * resource. Keys are checked first, because the later steps rely on valid ones. The names are laid
 * out ahead of the blob, since directory entries need their offsets; the directory, blob size and
 * data start are complete only once the data is in, so zeros hold their places until they are
 * copied over. Offsets count from the start of the blob.
 */
#include "platform/resourcewriter/ResourceSectionWriter.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "platform/LittleEndian.h"
#include "platform/ResourceSectionFormat.h"
#include "platform/TextConversion.h"

namespace platform::resourcewriter {

namespace {

namespace format = resource_section;

// Blob size and data start are also copied in at the end as one run of 8 bytes from
// kBlobSizeOffset.
static_assert(format::kCountOffset == format::kVersionOffset + 4 &&
                  format::kBlobSizeOffset == format::kCountOffset + 4 &&
                  format::kDataStartOffset == format::kBlobSizeOffset + 4,
              "the header is written one field after the other");

std::string KeyText(const ResourceKey& key) {
  return key.name.empty() ? std::to_string(key.number) : Utf16ToUtf8(key.name);
}

bool SameKey(const ResourceKey& a, const ResourceKey& b) { return a.number == b.number && a.name == b.name; }

void PadTo(std::vector<unsigned char>& bytes, std::size_t alignment) {
  while (bytes.size() % alignment != 0) bytes.push_back(0);
}

// A name takes precedence over a number. Its length has to fit the 16-bit count stored before its
// units.
void CheckKey(const ResourceToWrite& resource, const ResourceKey& key) {
  const bool valid = key.name.empty() ? key.number != 0 : key.name.size() <= std::numeric_limits<std::uint16_t>::max();
  if (!valid) throw std::runtime_error(resource.origin + ": the resource type or id '" + KeyText(key) + "' is invalid");
}

// The limit is 0x7FFFFFFF, half the 32-bit range, so an accepted offset has its top bit clear.
std::uint32_t Offset32(std::size_t offset, const ResourceToWrite& resource) {
  if (offset > std::numeric_limits<std::uint32_t>::max() / 2) {
    throw std::runtime_error(resource.origin + ": the resources outgrow the resource section's offsets");
  }
  return static_cast<std::uint32_t>(offset);
}

}  // namespace

std::vector<unsigned char> WriteResourceSection(const std::vector<ResourceToWrite>& resources) {
  for (std::size_t i = 0; i < resources.size(); ++i) {
    CheckKey(resources[i], resources[i].type);
    CheckKey(resources[i], resources[i].id);
    for (std::size_t j = 0; j < i; ++j) {
      if (SameKey(resources[i].type, resources[j].type) && SameKey(resources[i].id, resources[j].id)) {
        throw std::runtime_error(resources[i].origin + ": resource " + KeyText(resources[i].type) + " " +
                                 KeyText(resources[i].id) + " is given twice (also by " + resources[j].origin + ")");
      }
    }
  }

  // The names first, to know where each is.
  const std::size_t namesStart = format::kHeaderSize + resources.size() * format::kEntrySize;
  std::vector<unsigned char> names;
  // Gives the directory's 32-bit field for a key: the number itself, or kNamed with the name's
  // offset. A name of two units takes 2 + 4 = 6 bytes, so the next name lies 6 further on. Equal
  // names are stored again for each use.
  const auto fieldOf = [&](const ResourceKey& key, const ResourceToWrite& resource) -> std::uint32_t {
    if (key.name.empty()) return key.number;
    const std::uint32_t offset = Offset32(namesStart + names.size(), resource);
    AppendLittle16(names, static_cast<std::uint16_t>(key.name.size()));
    for (char16_t unit : key.name) AppendLittle16(names, unit);
    return format::kNamed | offset;
  };
  std::vector<std::uint32_t> typeFields, idFields;
  for (const ResourceToWrite& resource : resources) {
    typeFields.push_back(fieldOf(resource.type, resource));
    idFields.push_back(fieldOf(resource.id, resource));
  }

  std::vector<unsigned char> blob(std::begin(format::kMagic), std::end(format::kMagic));
  AppendLittle32(blob, format::kVersion);
  AppendLittle32(blob, static_cast<std::uint32_t>(resources.size()));
  AppendLittle32(blob, 0);  // blob size, set below
  AppendLittle32(blob, 0);  // data start, set below
  blob.resize(namesStart);  // the directory, filled below
  blob.insert(blob.end(), names.begin(), names.end());
  PadTo(blob, format::kDataAlignment);
  const std::size_t dataStart = blob.size();

  std::vector<unsigned char> directory;
  for (std::size_t i = 0; i < resources.size(); ++i) {
    PadTo(blob, format::kDataAlignment);
    const std::uint32_t offset = Offset32(blob.size(), resources[i]);
    blob.insert(blob.end(), resources[i].bytes.begin(), resources[i].bytes.end());
    // Called for its check alone: with the end in range too, the size cast below cannot lose bits.
    Offset32(blob.size(), resources[i]);
    AppendLittle32(directory, typeFields[i]);
    AppendLittle32(directory, idFields[i]);
    AppendLittle32(directory, offset);
    AppendLittle32(directory, static_cast<std::uint32_t>(resources[i].bytes.size()));
  }
  PadTo(blob, format::kBlobAlignment);
  // Each entry is four 32-bit fields, 16 bytes; the directory has to fit the gap reserved with
  // kEntrySize, or it would run into the names.
  std::copy(directory.begin(), directory.end(), blob.begin() + format::kHeaderSize);

  std::vector<unsigned char> sizes;
  AppendLittle32(sizes, static_cast<std::uint32_t>(blob.size()));
  AppendLittle32(sizes, static_cast<std::uint32_t>(dataStart));
  std::copy(sizes.begin(), sizes.end(), blob.begin() + format::kBlobSizeOffset);
  return blob;
}

}  // namespace platform::resourcewriter
