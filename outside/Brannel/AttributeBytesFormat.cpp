/*
 * Reads and writes two little-endian byte formats: a list of typed attribute entries, and a store
 * that frames several such lists by name space id. Reading a list takes two steps: ReadList checks
 * the whole of it, nested lists included, and returns entries holding offsets into the caller's
 * bytes; the Read functions for single values then decode a payload without checking it again.
 * Writing goes through AppendEntry, which starts the list header on first use and keeps the entry
 * count current.
 */
#include "outside/Brannel/AttributeBytesFormat.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr BYTE LIST_SIGNATURE[4] = {'Q', 'A', 'B', 'L'};
constexpr BYTE STORE_SIGNATURE[4] = {'Q', 'P', 'A', 'S'};

constexpr DWORD OPTION_VALUE_SIZE = 4;
constexpr DWORD BOOLEAN_SIZE = 1;
constexpr DWORD INTEGER_SIZE = 4;
constexpr DWORD DIMENSION_SIZE = 12;
constexpr DWORD DATETIME_SIZE = 8;
constexpr DWORD PAPER_SIZE_SIZE = 2 * DIMENSION_SIZE;

// Built byte by byte, so the result depends neither on the host's byte order nor on alignment: the
// bytes 34 12 (hex) give 0x1234.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD ReadDword(const BYTE* p) {
  // Each byte is widened to DWORD before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

ULONGLONG ReadQword(const BYTE* p) {
  return static_cast<ULONGLONG>(ReadDword(p)) | (static_cast<ULONGLONG>(ReadDword(p + 4)) << 32);
}

void PutWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* p, DWORD value) {
  // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

void PutQword(BYTE* p, ULONGLONG value) {
  PutDword(p, static_cast<DWORD>(value));
  PutDword(p + 4, static_cast<DWORD>(value >> 32));
}

double ReadDouble(const BYTE* p) {
  ULONGLONG bits = ReadQword(p);
  double value;
  // Copying the bits keeps the double exact and avoids reading one type through a pointer to
  // another.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void PutDouble(BYTE* p, double value) {
  ULONGLONG bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutQword(p, bits);
}

// Uses BaseUnitsPer purely as a test: a standard exception from it means the unit is unknown, and
// its result is dropped.
bool IsKnownUnit(LONG unit) {
  try {
    Dimension::BaseUnitsPer(unit);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A dimension is a double at byte 0 and its unit at byte 8. Infinities, NaN and unknown units are
// refused here, before ReadDimension builds a Dimension from them.
bool IsDimensionValid(const BYTE* payload) {
  return std::isfinite(ReadDouble(payload)) && IsKnownUnit(static_cast<LONG>(ReadDword(payload + 8)));
}

// Writes the raw value together with its own unit, so nothing is converted or rounded. The value
// has to be finite, or IsDimensionValid refuses it on reading.
void PutDimension(BYTE* p, const Dimension& value) {
  PutDouble(p, value.GetRawValue());
  PutDword(p + 8, static_cast<DWORD>(value.GetUnits()));
}

void AppendUtf16(std::vector<BYTE>& out, const CQString& text) {
  for (WCHAR unit : text.View()) {
    out.push_back(static_cast<BYTE>(unit));
    out.push_back(static_cast<BYTE>(unit >> 8));
  }
}

// Sizes are stored in 32 bits, so a larger one throws instead of being silently cut.
DWORD CheckedSize(size_t size) {
  if (size > std::numeric_limits<DWORD>::max()) throw std::length_error("attribute bytes too large");
  return static_cast<DWORD>(size);
}

}  // namespace

// All or nothing: after a failure the entries already gathered are dropped. The offsets count from
// the start of bytes, so the caller must keep that buffer to decode the payloads.
bool AttributeBytesFormat::ReadList(const BYTE* bytes, DWORD size, std::vector<Entry>& entries) {
  entries.clear();
  if (!ReadListAtDepth(bytes, size, 0, &entries)) {
    entries.clear();
    return false;
  }
  return true;
}

// Checks one list and, through IsPayloadValid, the lists nested in it. Only the outermost call
// passes pEntries; nested lists are checked with a null pointer and not collected, so their
// entries come from a ReadList call on the collection's payload.
bool AttributeBytesFormat::ReadListAtDepth(const BYTE* bytes, DWORD size, int depth, std::vector<Entry>* pEntries) {
  // No bytes at all count as an empty list, even with a null pointer, so this has to come before
  // the null test.
  if (size == 0) return true;
  if (bytes == nullptr || size < LIST_HEADER_SIZE || depth > MAX_NESTING_DEPTH) return false;
  if (std::memcmp(bytes, LIST_SIGNATURE, sizeof LIST_SIGNATURE) != 0) return false;
  if (ReadWord(bytes + 4) != LIST_VERSION) return false;
  // Dividing the room left instead of multiplying the count keeps the next test free of overflow,
  // and it also bounds the reserve that follows.
  const DWORD count = ReadDword(bytes + 8);
  // Each entry takes at least its header: a count beyond that cannot agree.
  if (count > (size - LIST_HEADER_SIZE) / ENTRY_HEADER_SIZE) return false;
  if (pEntries != nullptr) pEntries->reserve(count);
  DWORD position = LIST_HEADER_SIZE;
  for (DWORD i = 0; i < count; ++i) {
    // position never exceeds size, so this unsigned subtraction cannot wrap.
    if (size - position < ENTRY_HEADER_SIZE) return false;
    const BYTE* header = bytes + position;
    Entry entry;
    entry.featureId = ReadDword(header);
    entry.type = header[4];
    entry.flags = header[5];
    entry.payloadSize = ReadDword(header + 8);
    entry.payloadOffset = position + ENTRY_HEADER_SIZE;
    // Compared by subtraction because a sum could wrap: with size 100, offset 40 and a payload
    // size of 0xFFFFFFF0, adding would give 24 and pass, whereas here the size is compared with 60
    // and refused.
    if (entry.payloadSize > size - entry.payloadOffset) return false;
    if (!IsPayloadValid(entry.type, bytes + entry.payloadOffset, entry.payloadSize, depth)) return false;
    position = entry.payloadOffset + entry.payloadSize;
    if (pEntries != nullptr) pEntries->push_back(entry);
  }
  // Bytes left over after the last counted entry make the list invalid.
  return position == size;
}

// Guarantees the sizes and values that the single-value Read functions rely on. A new type needs
// its case here before a reader may decode it.
bool AttributeBytesFormat::IsPayloadValid(BYTE type, const BYTE* payload, DWORD size, int depth) {
  switch (static_cast<AttributeBytesValueType>(type)) {
    case AttributeBytesValueType::Option:
      // Four bytes of value id, then UTF-16 text that may be empty: size 10 leaves 6 bytes, or 3
      // units, while size 7 is refused. The first test keeps the subtraction from wrapping for
      // sizes below 4.
      return size >= OPTION_VALUE_SIZE && (size - OPTION_VALUE_SIZE) % 2 == 0;
    case AttributeBytesValueType::Boolean:
      return size == BOOLEAN_SIZE && payload[0] <= 1;
    case AttributeBytesValueType::Integer:
      return size == INTEGER_SIZE;
    case AttributeBytesValueType::String:
      return size % 2 == 0;
    case AttributeBytesValueType::Dimension:
      return size == DIMENSION_SIZE && IsDimensionValid(payload);
    case AttributeBytesValueType::DateTime:
      return size == DATETIME_SIZE;
    case AttributeBytesValueType::Collection:
      // One level deeper for each collection, which lets the depth limit stop the recursion. An
      // empty payload is a valid empty collection.
      return ReadListAtDepth(payload, size, depth + 1, nullptr);
    case AttributeBytesValueType::PaperSize:
      return size == PAPER_SIZE_SIZE && IsDimensionValid(payload) && IsDimensionValid(payload + DIMENSION_SIZE);
    case AttributeBytesValueType::Bytes:
      return true;
  }
  // A type of a newer writer: carried, never interpreted.
  return true;
}

// Checks only the outer framing; whether a list inside is well formed is for ReadList to decide.
// Each failure leaves lists empty, so a caller does not see part of a store.
bool AttributeBytesFormat::ReadStore(const BYTE* bytes, DWORD size, std::vector<NameSpaceList>& lists) {
  lists.clear();
  if (size == 0) return true;
  if (bytes == nullptr || size < STORE_HEADER_SIZE) return false;
  if (std::memcmp(bytes, STORE_SIGNATURE, sizeof STORE_SIGNATURE) != 0) return false;
  if (ReadWord(bytes + 4) != STORE_VERSION) return false;
  const WORD count = ReadWord(bytes + 6);
  DWORD position = STORE_HEADER_SIZE;
  for (WORD i = 0; i < count; ++i) {
    if (size - position < STORE_ENTRY_HEADER_SIZE) {
      lists.clear();
      return false;
    }
    NameSpaceList list;
    list.nameSpaceId = static_cast<LONG>(ReadDword(bytes + position));
    const DWORD listSize = ReadDword(bytes + position + 4);
    position += STORE_ENTRY_HEADER_SIZE;
    // position has just moved past the entry header, so the subtraction gives exactly the bytes
    // left for this list and those after it.
    if (listSize > size - position) {
      lists.clear();
      return false;
    }
    list.list.setWithLpbyte(bytes + position, listSize);
    position += listSize;
    lists.push_back(std::move(list));
  }
  // The counted lists must fill the store exactly; trailing bytes void those already read.
  if (position != size) {
    lists.clear();
    return false;
  }
  return true;
}

LONG AttributeBytesFormat::ReadOption(const BYTE* payload, DWORD size, CQString* pNewIdText) {
  // Needs a payload that passed IsPayloadValid: with fewer than 4 bytes the subtraction would wrap
  // to a huge text length. A null pNewIdText skips building the text.
  if (pNewIdText != nullptr) *pNewIdText = ReadString(payload + OPTION_VALUE_SIZE, size - OPTION_VALUE_SIZE);
  return static_cast<LONG>(ReadDword(payload));
}

bool AttributeBytesFormat::ReadBoolean(const BYTE* payload) { return payload[0] != 0; }

LONG AttributeBytesFormat::ReadInteger(const BYTE* payload) { return static_cast<LONG>(ReadDword(payload)); }

CQString AttributeBytesFormat::ReadString(const BYTE* payload, DWORD size) {
  std::u16string text;
  text.reserve(size / 2);
  // Stops before a lone last byte, so an odd size drops that byte instead of reading past the end.
  for (DWORD i = 0; i + 1 < size; i += 2) text.push_back(static_cast<WCHAR>(ReadWord(payload + i)));
  return CQString(std::move(text));
}

Dimension AttributeBytesFormat::ReadDimension(const BYTE* payload) {
  return Dimension(ReadDouble(payload), static_cast<int>(static_cast<LONG>(ReadDword(payload + 8))));
}

FILETIME AttributeBytesFormat::ReadDateTime(const BYTE* payload) {
  const ULONGLONG value = ReadQword(payload);
  // Low half first, matching the two PutDword calls in AppendDateTime.
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

void AttributeBytesFormat::ReadPaperSize(const BYTE* payload, Dimension& width, Dimension& length) {
  width = ReadDimension(payload);
  length = ReadDimension(payload + DIMENSION_SIZE);
}

// Adds one entry at the end and then raises the count in the list header. The payload is not
// checked here, so the caller must supply the layout that IsPayloadValid expects for the type.
void AttributeBytesFormat::AppendEntry(ByteBuffer& list, AttributeBytesFeatureId feature,
                                       AttributeBytesValueType type, bool fSpecified, const BYTE* payload,
                                       DWORD size) {
  // An empty buffer becomes a list on its first entry. The zeroed header makes the count read
  // below start at 0.
  if (list.isEmpty()) {
    BYTE header[LIST_HEADER_SIZE] = {};
    std::memcpy(header, LIST_SIGNATURE, sizeof LIST_SIGNATURE);
    PutWord(header + 4, LIST_VERSION);
    list.append(header, LIST_HEADER_SIZE);
  } else if (list.size() < LIST_HEADER_SIZE ||
             std::memcmp(list.getLpbyte(), LIST_SIGNATURE, sizeof LIST_SIGNATURE) != 0) {
    throw std::invalid_argument("not an attribute list");
  }
  const DWORD count = ReadDword(list.getLpbyte() + 8);
  // Summed in 64 bits, so the limit test itself cannot wrap. It runs before any byte of the entry
  // is written, so a full list is not left with half an entry.
  if (count == std::numeric_limits<DWORD>::max() ||
      static_cast<ULONGLONG>(list.size()) + ENTRY_HEADER_SIZE + size > std::numeric_limits<DWORD>::max()) {
    throw std::length_error("attribute list full");
  }
  BYTE header[ENTRY_HEADER_SIZE] = {};
  PutDword(header, feature);
  header[4] = static_cast<BYTE>(type);
  header[5] = fSpecified ? FLAG_SPECIFIED : 0;
  PutDword(header + 8, size);
  list.append(header, ENTRY_HEADER_SIZE);
  // An empty string or list may come with a null pointer, so nothing is appended for size 0.
  if (size != 0) list.append(payload, size);
  // Written last, once header and payload are in place; the pointer is fetched again rather than
  // kept across the appends.
  PutDword(list.getLpbyte() + 8, count + 1);
}

void AttributeBytesFormat::AppendRawEntry(ByteBuffer& list, AttributeBytesFeatureId feature, BYTE type, BYTE flags,
                                          const BYTE* payload, DWORD size) {
  // Passes false for the specified flag because the whole flags byte is replaced below; an unknown
  // type number is carried through the cast.
  AppendEntry(list, feature, static_cast<AttributeBytesValueType>(type), false, payload, size);
  // AppendEntry writes only the specified flag; keep every flag bit as read.
  const DWORD flagsAt = list.size() - size - ENTRY_HEADER_SIZE + 5;
  // The new entry ends the list, so its header begins ENTRY_HEADER_SIZE + size bytes before the
  // end, and its flags are at byte 5 of that header.
  list.getLpbyte()[flagsAt] = flags;
}

void AttributeBytesFormat::AppendOption(ByteBuffer& list, AttributeBytesFeatureId feature, LONG valueId,
                                        const CQString& newIdText, bool fSpecified) {
  // The vector starts with room for the value id alone; the text grows it, so an empty text leaves
  // a 4-byte payload, which ReadOption reads back as empty.
  std::vector<BYTE> payload(OPTION_VALUE_SIZE);
  PutDword(payload.data(), static_cast<DWORD>(valueId));
  AppendUtf16(payload, newIdText);
  AppendEntry(list, feature, AttributeBytesValueType::Option, fSpecified, payload.data(),
              CheckedSize(payload.size()));
}

void AttributeBytesFormat::AppendBoolean(ByteBuffer& list, AttributeBytesFeatureId feature, bool value,
                                         bool fSpecified) {
  const BYTE payload = value ? 1 : 0;
  AppendEntry(list, feature, AttributeBytesValueType::Boolean, fSpecified, &payload, BOOLEAN_SIZE);
}

void AttributeBytesFormat::AppendInteger(ByteBuffer& list, AttributeBytesFeatureId feature, LONG value,
                                         bool fSpecified) {
  BYTE payload[INTEGER_SIZE];
  PutDword(payload, static_cast<DWORD>(value));
  AppendEntry(list, feature, AttributeBytesValueType::Integer, fSpecified, payload, INTEGER_SIZE);
}

void AttributeBytesFormat::AppendString(ByteBuffer& list, AttributeBytesFeatureId feature, const CQString& value,
                                        bool fSpecified) {
  std::vector<BYTE> payload;
  AppendUtf16(payload, value);
  AppendEntry(list, feature, AttributeBytesValueType::String, fSpecified, payload.data(),
              CheckedSize(payload.size()));
}

void AttributeBytesFormat::AppendDimension(ByteBuffer& list, AttributeBytesFeatureId feature,
                                           const Dimension& value, bool fSpecified) {
  BYTE payload[DIMENSION_SIZE];
  PutDimension(payload, value);
  AppendEntry(list, feature, AttributeBytesValueType::Dimension, fSpecified, payload, DIMENSION_SIZE);
}

void AttributeBytesFormat::AppendDateTime(ByteBuffer& list, AttributeBytesFeatureId feature, const FILETIME& value,
                                          bool fSpecified) {
  BYTE payload[DATETIME_SIZE];
  PutDword(payload, value.dwLowDateTime);
  PutDword(payload + 4, value.dwHighDateTime);
  AppendEntry(list, feature, AttributeBytesValueType::DateTime, fSpecified, payload, DATETIME_SIZE);
}

// Takes the nested list as finished bytes, so fill it before this call. Depth is not counted here,
// but ReadListAtDepth refuses a list nested deeper than MAX_NESTING_DEPTH.
void AttributeBytesFormat::AppendCollection(ByteBuffer& list, AttributeBytesFeatureId feature,
                                            const ByteBuffer& nestedList, bool fSpecified) {
  AppendEntry(list, feature, AttributeBytesValueType::Collection, fSpecified, nestedList.getLpbyte(),
              nestedList.size());
}

void AttributeBytesFormat::AppendPaperSize(ByteBuffer& list, AttributeBytesFeatureId feature,
                                           const Dimension& width, const Dimension& length, bool fSpecified) {
  BYTE payload[PAPER_SIZE_SIZE];
  // Width comes first, then length 12 bytes later, each with its own unit, in the order
  // ReadPaperSize expects.
  PutDimension(payload, width);
  PutDimension(payload + DIMENSION_SIZE, length);
  AppendEntry(list, feature, AttributeBytesValueType::PaperSize, fSpecified, payload, PAPER_SIZE_SIZE);
}

void AttributeBytesFormat::AppendBytes(ByteBuffer& list, AttributeBytesFeatureId feature, const ByteBuffer& value,
                                       bool fSpecified) {
  AppendEntry(list, feature, AttributeBytesValueType::Bytes, fSpecified, value.getLpbyte(), value.size());
}

ByteBuffer AttributeBytesFormat::WriteStore(const std::vector<NameSpaceList>& lists) {
  // The store header holds the count in 16 bits, so at most 65535 lists fit.
  if (lists.size() > std::numeric_limits<WORD>::max()) throw std::length_error("too many attribute lists");
  std::vector<BYTE> bytes(STORE_HEADER_SIZE, 0);
  std::memcpy(bytes.data(), STORE_SIGNATURE, sizeof STORE_SIGNATURE);
  PutWord(bytes.data() + 4, STORE_VERSION);
  PutWord(bytes.data() + 6, static_cast<WORD>(lists.size()));
  for (const NameSpaceList& list : lists) {
    // Kept as an offset, not a pointer, because resize and insert may move the vector's storage.
    const size_t at = bytes.size();
    bytes.resize(at + STORE_ENTRY_HEADER_SIZE);
    PutDword(bytes.data() + at, static_cast<DWORD>(list.nameSpaceId));
    PutDword(bytes.data() + at + 4, list.list.size());
    bytes.insert(bytes.end(), list.list.bytes().begin(), list.list.bytes().end());
  }
  ByteBuffer result;
  // Without lists the result is still a header with count 0, not an empty buffer; ReadStore takes
  // both as no lists.
  result.setWithLpbyte(bytes.data(), CheckedSize(bytes.size()));
  return result;
}
