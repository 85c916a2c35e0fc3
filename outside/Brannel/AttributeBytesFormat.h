// AttributeBytesFormat: the one reader and the one writer of the
// attribute-bytes encoding, in which job settings are stored by numeric
// feature id (the data model's features and values are plain numbers).
// Everything that reads or writes attribute bytes - the settings bag of the
// private devmode block, the job tracker, the user-interface side - goes
// through these functions, so all of them read the bytes alike.
//
// All numbers are little-endian; nothing is aligned. See also
// AttributeBytesFormat.md beside this file.
//
// An attribute list (one list of settings):
//
//   offset size
//   0      4    signature "QABL"
//   4      2    version, 1
//   6      2    reserved, 0
//   8      4    entry count
//   12     ...  the entries, back to back; they end exactly at the end
//
//   An empty byte string is also an empty list.
//
// An entry:
//
//   0      4    feature id
//   4      1    value type (AttributeBytesValueType)
//   5      1    flags: 0x01 the setting is specified
//   6      2    reserved, 0
//   8      4    payload size n
//   12     n    payload
//
// Payloads by type:
//
//   Option      4 bytes value id, then optionally the UTF-16 text of a
//               user-defined value (its "new id"); n >= 4, n - 4 even
//   Boolean     1 byte, 0 or 1
//   Integer     4 bytes, signed
//   String      UTF-16 code units, no terminator; n even
//   Dimension   8 bytes IEEE double value, 4 bytes unit code; n = 12
//   DateTime    8 bytes FILETIME (UTC, 100 ns since 1601); n = 8
//   Collection  a whole nested attribute list
//   PaperSize   two Dimensions: width, then length; n = 24
//   Bytes       any bytes
//
//   A type code that this version does not know is carried and skipped by
//   the getters, so a newer writer's lists still read.
//
// The store of several lists (the persistent-attributes blob), one list per
// name space:
//
//   0      4    signature "QPAS"
//   4      2    version, 1
//   6      2    name-space count
//   then per name space: 4 bytes name-space id (signed), 4 bytes list size
//   m, m bytes of list; they end exactly at the end.
//
// Reading is bounds-checked throughout: a list or store whose sizes, counts,
// nesting (at most MAX_NESTING_DEPTH levels) or payloads do not agree is
// refused whole, and no byte outside the given range is ever read.
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "platform/WinTypes.h"

// A data-model feature number, as attribute lists key their entries.
using AttributeBytesFeatureId = DWORD;

enum class AttributeBytesValueType : BYTE {
  Option = 1,
  Boolean = 2,
  Integer = 3,
  String = 4,
  Dimension = 5,
  DateTime = 6,
  Collection = 7,
  PaperSize = 8,
  Bytes = 9,
};

class AttributeBytesFormat {
 public:
  static constexpr WORD LIST_VERSION = 1;
  static constexpr DWORD LIST_HEADER_SIZE = 12;
  static constexpr DWORD ENTRY_HEADER_SIZE = 12;
  static constexpr WORD STORE_VERSION = 1;
  static constexpr DWORD STORE_HEADER_SIZE = 8;
  static constexpr DWORD STORE_ENTRY_HEADER_SIZE = 8;
  static constexpr BYTE FLAG_SPECIFIED = 0x01;
  static constexpr int MAX_NESTING_DEPTH = 16;

  // One entry of a list that ReadList accepted: where its payload lies in
  // the list's bytes.
  struct Entry {
    AttributeBytesFeatureId featureId = 0;
    BYTE type = 0;
    BYTE flags = 0;
    DWORD payloadOffset = 0;
    DWORD payloadSize = 0;
  };

  // One list of a store, under its name-space id.
  struct NameSpaceList {
    LONG nameSpaceId = 0;
    ByteBuffer list;
  };

  // Reader. Validates the whole list, nested collections included, and
  // gives its entries in stored order; false (and no entries) when anything
  // does not agree.
  static bool ReadList(const BYTE* bytes, DWORD size, std::vector<Entry>& entries);
  // Reads a store; false (and no lists) when it does not agree. The lists
  // themselves are checked when they are read with ReadList.
  static bool ReadStore(const BYTE* bytes, DWORD size, std::vector<NameSpaceList>& lists);

  // Payload readers, for entries that ReadList accepted with the type.
  static LONG ReadOption(const BYTE* payload, DWORD size, CQString* pNewIdText);
  static bool ReadBoolean(const BYTE* payload);
  static LONG ReadInteger(const BYTE* payload);
  static CQString ReadString(const BYTE* payload, DWORD size);
  static Dimension ReadDimension(const BYTE* payload);
  static FILETIME ReadDateTime(const BYTE* payload);
  static void ReadPaperSize(const BYTE* payload, Dimension& width, Dimension& length);

  // Writer: appends one entry to a list (an empty buffer becomes a list
  // first). A collection's payload is a list made the same way.
  static void AppendOption(ByteBuffer& list, AttributeBytesFeatureId feature, LONG valueId,
                           const CQString& newIdText, bool fSpecified);
  static void AppendBoolean(ByteBuffer& list, AttributeBytesFeatureId feature, bool value, bool fSpecified);
  static void AppendInteger(ByteBuffer& list, AttributeBytesFeatureId feature, LONG value, bool fSpecified);
  static void AppendString(ByteBuffer& list, AttributeBytesFeatureId feature, const CQString& value,
                           bool fSpecified);
  static void AppendDimension(ByteBuffer& list, AttributeBytesFeatureId feature, const Dimension& value,
                              bool fSpecified);
  static void AppendDateTime(ByteBuffer& list, AttributeBytesFeatureId feature, const FILETIME& value,
                             bool fSpecified);
  static void AppendCollection(ByteBuffer& list, AttributeBytesFeatureId feature, const ByteBuffer& nestedList,
                               bool fSpecified);
  static void AppendPaperSize(ByteBuffer& list, AttributeBytesFeatureId feature, const Dimension& width,
                              const Dimension& length, bool fSpecified);
  static void AppendBytes(ByteBuffer& list, AttributeBytesFeatureId feature, const ByteBuffer& value,
                          bool fSpecified);
  // Appends an entry as another list holds it (type and flags as read), so
  // that a list can be rewritten with the entries it does not change kept
  // byte for byte.
  static void AppendRawEntry(ByteBuffer& list, AttributeBytesFeatureId feature, BYTE type, BYTE flags,
                             const BYTE* payload, DWORD size);

  // Writer of a store. Throws std::length_error for more lists or bigger
  // lists than the store's fields hold.
  static ByteBuffer WriteStore(const std::vector<NameSpaceList>& lists);

 private:
  static bool ReadListAtDepth(const BYTE* bytes, DWORD size, int depth, std::vector<Entry>* pEntries);
  static bool IsPayloadValid(BYTE type, const BYTE* payload, DWORD size, int depth);
  static void AppendEntry(ByteBuffer& list, AttributeBytesFeatureId feature, AttributeBytesValueType type,
                          bool fSpecified, const BYTE* payload, DWORD size);
};
