/*
 * Converts a tray mapping to and from its flat, uncompressed byte form, without touching the
 * printer. Building fills the header and entries and computes the checksum last, over the finished
 * bytes. Parsing goes the other way and checks size, checksum, marker and count before it reads an
 * entry. Both use the same checksum function, so what one builds the other can verify.
 */
#include "complugins/featureservices/TrayMappingBlob.h"

#include <cstring>

#include "complugins/capabilities/CapabilityRecords.h"
#include "outside/Brannel/Crc32.h"

namespace featureservices {

namespace {

// A text for a field: without a last unit that opens a surrogate pair whose
// second half is missing (a caller's record may end so), so the field never
// holds half a character. WriteName cuts longer texts on a code point.
std::u16string_view WholeCodePoints(std::u16string_view text) {
  // Only the last unit is looked at: "A" followed by 0xD83D becomes "A".
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.remove_suffix(1);
  return text;
}

}  // namespace

DWORD ComputeTrayMappingChecksum(std::span<const BYTE> blob) {
  constexpr std::size_t CHECKSUM_BYTES = sizeof(DWORD);
  // Fewer than 4 bytes would make the subtraction below wrap round to a huge length.
  if (blob.size() < CHECKSUM_BYTES)
    return Crc32::GetCrc(blob.data(), static_cast<DWORD>(blob.size()), TRAY_MAPPING_CRC_SEED);
  const BYTE zero[CHECKSUM_BYTES] = {};
  // Four zero bytes stand in for the checksum field, and their result seeds the run over the rest,
  // so the blob need not be copied or changed. For 524 bytes the runs cover 4 and 520.
  const DWORD head = Crc32::GetCrc(zero, CHECKSUM_BYTES, TRAY_MAPPING_CRC_SEED);
  return Crc32::GetCrc(blob.data() + CHECKSUM_BYTES, static_cast<DWORD>(blob.size() - CHECKSUM_BYTES), head);
}

std::optional<std::vector<BYTE>> BuildTrayMappingBlob(const TrayMappingContent& content) {
  if (content.entries.size() > TRAY_MAPPING_MAX_ENTRIES) return std::nullopt;
  // Two entries give 524 + 2 x 178 = 880 bytes, zeroed at the start.
  std::vector<BYTE> blob(sizeof(TrayMappingHeader) + sizeof(TrayMappingEntry) * content.entries.size(), 0);
  TrayMappingHeader header{};
  header.dwCount = static_cast<DWORD>(content.entries.size());
  capabilities::WriteName(header.szDriverEmulation, WholeCodePoints(content.driverEmulation.Str()));
  header.dwFormatMarker = TRAY_MAPPING_FORMAT_MARKER;
  BYTE* next = blob.data() + sizeof header;
  for (const StoredTrayMapping& stored : content.entries) {
    TrayMappingEntry entry{};
    entry.wMsBinId = stored.wMsBinId;
    capabilities::WriteName(entry.szValueName, WholeCodePoints(stored.valueName.Str()));
    capabilities::WriteName(entry.szTrayName, WholeCodePoints(stored.trayName.Str()));
    std::memcpy(next, &entry, sizeof entry);
    next += sizeof entry;
  }
  // The header goes in with its checksum still 0; the checksum is computed once all other bytes
  // are in place, and then only its 4 bytes are overwritten.
  std::memcpy(blob.data(), &header, sizeof header);
  header.dwChecksum = ComputeTrayMappingChecksum(blob);
  std::memcpy(blob.data(), &header.dwChecksum, sizeof header.dwChecksum);
  return blob;
}

std::optional<TrayMappingContent> ParseTrayMappingBlob(std::span<const BYTE> blob, DWORD storedChecksum) {
  if (blob.size() < sizeof(TrayMappingHeader) || blob.size() > TRAY_MAPPING_MAX_BYTES) return std::nullopt;
  if (ComputeTrayMappingChecksum(blob) != storedChecksum) return std::nullopt;
  TrayMappingHeader header;
  std::memcpy(&header, blob.data(), sizeof header);
  // The size test above keeps this subtraction from wrapping. The division counts whole entries
  // only: 900 bytes leave 376 after the header, room for 2, and the 20 bytes left over are
  // ignored.
  const std::size_t room = (blob.size() - sizeof header) / sizeof(TrayMappingEntry);
  if (header.dwFormatMarker != TRAY_MAPPING_FORMAT_MARKER || header.dwCount > TRAY_MAPPING_MAX_ENTRIES ||
      header.dwCount > room)
    return std::nullopt;
  TrayMappingContent content;
  content.driverEmulation = capabilities::ReadName(header.szDriverEmulation);
  content.entries.reserve(header.dwCount);
  const BYTE* next = blob.data() + sizeof header;
  // The count is at most `room`, so each copy stays inside the blob.
  for (DWORD i = 0; i < header.dwCount; ++i, next += sizeof(TrayMappingEntry)) {
    TrayMappingEntry entry;
    std::memcpy(&entry, next, sizeof entry);
    content.entries.push_back(
        {entry.wMsBinId, capabilities::ReadName(entry.szValueName), capabilities::ReadName(entry.szTrayName)});
  }
  return content;
}

}  // namespace featureservices
