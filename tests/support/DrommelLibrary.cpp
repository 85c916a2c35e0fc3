/*
 * Loads a phonebook module and wraps the calls tests make on it, and builds the entries and token
 * lists those calls take. Each Create or Open shorthand looks its function up by slot name through
 * Find, calls it with an error cell of its own and answers that cell. The shorthands call the
 * address as found, so the module must be loaded and export the name. EnumerateWide shows the
 * whole path: one lookup, then repeated calls on the same entry, position and done flag.
 */
#include "tests/support/DrommelLibrary.h"

#include <algorithm>
#include <cstring>

#include "platform/MachineDirectory.h"
#include "tests/support/ChildProcess.h"

namespace testsupport {

DrommelLibrary::DrommelLibrary(const std::filesystem::path& module) {
  const std::filesystem::path file = module.empty() ? BuildBinDirectory() / "Drommel.dll" : module;
  // A failed load leaves m_module null; Loaded() then answers false and Find answers null for each
  // name.
  m_module = LoadLibraryExW(platform::WindowsPath(file).c_str(), nullptr, 0);
}

DrommelLibrary::~DrommelLibrary() {
  if (m_module != nullptr) FreeLibrary(m_module);
}

FARPROC DrommelLibrary::Find(const char* name) const {
  return m_module == nullptr ? nullptr : GetProcAddress(m_module, name);
}

LONG DrommelLibrary::CreateWide(PhonebookHandle* block, const std::u16string& path) const {
  // The -1 stays when the entry point writes no error, so a silent call does not read as 0.
  LONG error = -1;
  Wide<DrommelWide::CreatePhonebook>(DROMMEL_SLOT_CREATE)(block, path.c_str(), &error);
  return error;
}

LONG DrommelLibrary::CreateNarrow(PhonebookHandleA* block, const std::string& path) const {
  LONG error = -1;
  Narrow<DrommelNarrow::CreatePhonebook>(DROMMEL_SLOT_CREATE)(block, path.c_str(), &error);
  return error;
}

LONG DrommelLibrary::OpenWide(PhonebookHandle* block, const std::u16string& path, BYTE mode) const {
  LONG error = -1;
  Wide<DrommelWide::OpenPhonebook>(DROMMEL_SLOT_OPEN)(block, path.c_str(), mode, &error);
  return error;
}

LONG DrommelLibrary::OpenNarrow(PhonebookHandleA* block, const std::string& path, BYTE mode) const {
  LONG error = -1;
  Narrow<DrommelNarrow::OpenPhonebook>(DROMMEL_SLOT_OPEN)(block, path.c_str(), mode, &error);
  return error;
}

// Leaves the record's pointers to its extra fields and member ids as the constructor set them;
// only what they point to is cleared, and of the member ids just the count.
void SetEntry(TestEntry& entry, std::u16string_view name, std::u16string_view fax, BYTE type) {
  entry->id = 0;
  entry->memberCount = 0;
  entry->type = type;
  std::fill(std::begin(entry->name), std::end(entry->name), u'\0');
  std::fill(std::begin(entry->fax), std::end(entry->fax), u'\0');
  // Copies one unit less than the field holds, so the last null of the fill above ends a text that
  // had to be cut.
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), PHONEBOOK_NAME_WIDTH - 1), entry->name);
  std::copy_n(fax.begin(), std::min<std::size_t>(fax.size(), PHONEBOOK_FAX_WIDTH - 1), entry->fax);
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) std::fill_n(entry.Extra(i), PHONEBOOK_EXTRA_WIDTH, u'\0');
}

void SetEntryA(TestEntryA& entry, std::string_view name, std::string_view fax, BYTE type) {
  entry->id = 0;
  entry->memberCount = 0;
  entry->type = type;
  std::memset(entry->name, 0, sizeof(entry->name));
  std::memset(entry->fax, 0, sizeof(entry->fax));
  std::memcpy(entry->name, name.data(), std::min<std::size_t>(name.size(), PHONEBOOK_NAME_WIDTH - 1));
  std::memcpy(entry->fax, fax.data(), std::min<std::size_t>(fax.size(), PHONEBOOK_FAX_WIDTH - 1));
  for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) std::memset(entry.Extra(i), 0, PHONEBOOK_EXTRA_WIDTH);
}

TokenList::TokenList(const std::vector<std::u16string>& tokens) : m_texts(tokens) {
  // Pads with nulls or cuts to the full token width, so a reader of the whole field stays inside
  // the buffer. It must come before data() is taken below, since resizing can move the text.
  for (auto& text : m_texts) text.resize(PHONEBOOK_TOKEN_WIDTH, u'\0');
  m_records.reserve(m_texts.size() + 1);
  for (const auto& text : m_texts) m_records.push_back(PhonebookTokenRecord{text.data()});
  m_records.push_back(PhonebookTokenRecord{nullptr});
  // Runs only when m_records is complete, because growing it could move the records. The record
  // without text gets a pointer too, as it is what ends the list.
  for (const auto& record : m_records) m_pointers.push_back(&record);
}

std::vector<int> EnumerateWide(const DrommelLibrary& library, PhonebookHandle* block, PhonebookTokenList tokens,
                               int limit) {
  auto next = library.Wide<DrommelWide::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  TestEntry entry;
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  std::vector<int> ids;
  // The flag is tested before the next call, so the id from the call that sets it is still kept.
  // The limit ends a walk that never reports its end.
  for (int call = 0; call < limit && done == 0; ++call) {
    if (next(block, entry.get(), tokens, &position, &done) == nullptr) break;
    ids.push_back(entry->id);
  }
  return ids;
}

}  // namespace testsupport
