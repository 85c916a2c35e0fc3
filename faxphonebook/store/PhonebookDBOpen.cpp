// Opening, creating and closing books. A book is opened through the set of
// its format: when the set tried first reports the other format, the file is
// closed and the other set opens it, one level down and never further.
#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "faxphonebook/store/StoreTexts.h"
#include "platform/HandleTable.h"
#include "platform/LegacyFileHandles.h"

namespace {

// Open hands a book over to the other set only from the first level.
constexpr int MAX_HANDOVER_DEPTH = 1;

template <typename Block>
void ClearBlockWords(Block& block) {
  block.signature = 0;
  block.closeWord = 0;
  block.extraFieldCount = 0;
}

}  // namespace

void PhonebookDB::SetCapacityFromVersion(BYTE version1, BYTE version2) {
  m_largeBook = version1 == 2 && version2 == 2 ? 1 : 0;
  m_capacity = m_largeBook ? PHONEBOOK_LARGE_CAPACITY : PHONEBOOK_CAPACITY;
}

void PhonebookDB::ClearBlocks() {
  m_wideBlock.file = INVALID_HANDLE_VALUE;
  m_narrowBlock.file = HFILE_ERROR;
  ClearBlockWords(m_wideBlock);
  ClearBlockWords(m_narrowBlock);
}

void PhonebookDB::Close() {
  if (m_narrowBlock.file != HFILE_ERROR && m_narrowBlock.file != 0) _lclose(m_narrowBlock.file);
  if (m_wideBlock.file != INVALID_HANDLE_VALUE && m_wideBlock.file != nullptr) CloseHandle(m_wideBlock.file);
  ClearBlocks();
  SetCurrentEntryA(nullptr);
}

bool PhonebookDB::OpenWideForm(const CQString& path, int depth, BYTE mode, bool* handedOver) {
  auto open = Wide<DrommelWide::OpenPhonebook>(DROMMEL_SLOT_OPEN);
  LONG error = 0;
  open(&m_wideBlock, path, mode, &error);
  bool result = true;
  if (error != 0) {
    open(&m_wideBlock, path, DROMMEL_OPEN_READ_ONLY, &error);
    if (error == 0) {
      m_readOnly = 1;
    } else {
      result = false;
    }
  }
  if (error != 0) return false;
  m_wideForm = m_wideBlock.newFormat != 0 ? 1 : 0;
  SetCapacityFromVersion(m_wideBlock.version1, m_wideBlock.version2);
  result = result && m_wideBlock.signature == PHONEBOOK_SIGNATURE;
  if (m_wideBlock.newFormat == 0) {
    CloseHandle(m_wideBlock.file);
    m_wideBlock.file = INVALID_HANDLE_VALUE;
    ClearBlockWords(m_wideBlock);
    // An old-format book: only the narrow set may open it.
    if (!m_narrowTableBound || depth >= MAX_HANDOVER_DEPTH) return false;
    *handedOver = true;
    return Open(path, depth + 1, mode);
  }
  return result;
}

bool PhonebookDB::OpenNarrowForm(const CQString& path, int depth, BYTE mode, bool* handedOver) {
  auto open = Narrow<DrommelNarrow::OpenPhonebook>(DROMMEL_SLOT_OPEN);
  const std::string ansiPath = ToAnsi(path);
  const char* narrowPath = ansiPath.c_str();
  LONG error = 0;
  open(&m_narrowBlock, narrowPath, mode, &error);
  bool result = true;
  if (error != 0) {
    open(&m_narrowBlock, narrowPath, DROMMEL_OPEN_READ_ONLY, &error);
    if (error == 0) {
      m_readOnly = 1;
    } else {
      result = false;
    }
  }
  if (error != 0) return false;
  m_wideForm = m_narrowBlock.newFormat != 0 ? 1 : 0;
  // The narrow block carries the version bytes where the wide one does.
  SetCapacityFromVersion(m_narrowBlock.version1, m_narrowBlock.version2);
  result = result && m_narrowBlock.signature == PHONEBOOK_SIGNATURE_A;
  if (m_narrowBlock.newFormat != 0) {
    _lclose(m_narrowBlock.file);
    m_narrowBlock.file = HFILE_ERROR;
    ClearBlockWords(m_narrowBlock);
    // A new-format book: only the wide set may open it.
    if (!m_wideTableBound || depth >= MAX_HANDOVER_DEPTH) return false;
    *handedOver = true;
    return Open(path, depth + 1, mode);
  }
  return result;
}

bool PhonebookDB::Open(const CQString& path, int depth, BYTE mode) {
  bool result = false;
  if (!path.IsEmpty() && LoadLibrary() && depth <= MAX_HANDOVER_DEPTH) {
    Close();
    m_bookPath = path;
    m_readOnly = mode;
    bool handedOver = false;
    // The wide form when the flag asks for it, and whenever the narrow set
    // is missing (a failed open may have left the flag on the other form).
    if (m_wideTableBound && (m_wideForm || !m_narrowTableBound)) {
      result = OpenWideForm(path, depth, mode, &handedOver);
    } else if (m_narrowTableBound) {
      result = OpenNarrowForm(path, depth, mode, &handedOver);
    }
    // The level the book was handed to has done all that follows.
    if (handedOver) return result;
  }
  if (result) return true;

  m_bookPath.Empty();
  m_readOnly = 1;
  ClearBlocks();
  ShowMessage(storetexts::OPEN_FAILED_CAPTION, storetexts::Formatted(storetexts::OPEN_FAILED, path));
  return false;
}

bool PhonebookDB::Create(const CQString& path) {
  if (path.IsEmpty() || !LoadLibrary() || !m_wideTableBound) return false;
  Close();
  m_bookPath = path;
  m_readOnly = 0;
  m_wideForm = 1;
  m_wideBlock.signature = 0;
  m_wideBlock.closeWord = 0;
  m_wideBlock.libraryWord6 = 0;
  m_wideBlock.extraFieldCount = 0;
  m_wideBlock.file = INVALID_HANDLE_VALUE;
  m_wideBlock.createWord320 = 0;
  m_wideBlock.createValue328 = 0;
  m_wideBlock.createWord336 = 0;
  LONG error = 0;
  Wide<DrommelWide::CreatePhonebook>(DROMMEL_SLOT_CREATE)(&m_wideBlock, path, &error);
  const bool created = error == 0 && m_wideBlock.signature == PHONEBOOK_SIGNATURE;
  SetCapacityFromVersion(m_wideBlock.version1, m_wideBlock.version2);
  return created;
}
