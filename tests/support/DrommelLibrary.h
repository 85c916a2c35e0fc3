// The phonebook store library as its tests call it: a built Drommel module
// loaded by path with its entry points bound by name, and entry records whose
// extra fields and member ids are allocated at exactly their stated sizes
// (so the sanitizer catches a write past them).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outside/Drommel/DrommelEntryPoints.h"
#include "platform/Modules.h"

namespace testsupport {

class DrommelLibrary {
 public:
  // Loads the module file (by default the built Drommel.dll).
  explicit DrommelLibrary(const std::filesystem::path& module = std::filesystem::path());
  ~DrommelLibrary();
  DrommelLibrary(const DrommelLibrary&) = delete;
  DrommelLibrary& operator=(const DrommelLibrary&) = delete;

  bool Loaded() const { return m_module != nullptr; }
  FARPROC Find(const char* name) const;

  // An entry point of a set by slot, cast to its type.
  template <typename F>
  F Wide(DrommelSlot slot) const {
    return reinterpret_cast<F>(Find(DROMMEL_WIDE_NAMES[slot]));
  }
  template <typename F>
  F Narrow(DrommelSlot slot) const {
    return reinterpret_cast<F>(Find(DROMMEL_NARROW_NAMES[slot]));
  }

  // Shorthands for the calls most tests make; each answers the error.
  LONG CreateWide(PhonebookHandle* block, const std::u16string& path) const;
  LONG CreateNarrow(PhonebookHandleA* block, const std::string& path) const;
  LONG OpenWide(PhonebookHandle* block, const std::u16string& path, BYTE mode) const;
  LONG OpenNarrow(PhonebookHandleA* block, const std::string& path, BYTE mode) const;

 private:
  HMODULE m_module = nullptr;
};

// A wide or narrow entry with its own extra fields and room for capacity
// member ids.
template <typename Entry, typename Char>
class TestEntryOf {
 public:
  explicit TestEntryOf(int capacity = PHONEBOOK_LARGE_CAPACITY)
      : m_extras(PHONEBOOK_EXTRA_FIELDS), m_members(std::make_unique<WORD[]>(capacity)) {
    m_entry = Entry{};
    for (auto& extra : m_extras) {
      extra = std::make_unique<Char[]>(PHONEBOOK_EXTRA_WIDTH);
      m_pointers.push_back(extra.get());
    }
    m_entry.extraFields = m_pointers.data();
    m_entry.memberIds = m_members.get();
  }
  Entry* operator->() { return &m_entry; }
  Entry* get() { return &m_entry; }
  Char* Extra(int index) { return m_pointers[index]; }
  WORD* Members() { return m_members.get(); }

 private:
  Entry m_entry;
  std::vector<std::unique_ptr<Char[]>> m_extras;
  std::vector<Char*> m_pointers;
  std::unique_ptr<WORD[]> m_members;
};
using TestEntry = TestEntryOf<PhonebookEntry, WCHAR>;
using TestEntryA = TestEntryOf<PhonebookEntryA, char>;

// Blocks that hold no book: zeroed, with the closed handle value.
inline PhonebookHandle ClosedWideBlock() {
  PhonebookHandle block{};
  block.file = INVALID_HANDLE_VALUE;
  return block;
}
inline PhonebookHandleA ClosedNarrowBlock() {
  PhonebookHandleA block{};
  block.file = -1;
  return block;
}

// Fills a person or a group (empty fax) into a cleared wide entry.
void SetEntry(TestEntry& entry, std::u16string_view name, std::u16string_view fax, BYTE type = PHONEBOOK_ENTRY_PERSON);
void SetEntryA(TestEntryA& entry, std::string_view name, std::string_view fax, BYTE type = PHONEBOOK_ENTRY_PERSON);

// A token list as callers pass it: pointers to records whose first field is
// the token, ended by a record without text.
class TokenList {
 public:
  explicit TokenList(const std::vector<std::u16string>& tokens);
  PhonebookTokenList Get() const { return m_pointers.data(); }

 private:
  std::vector<std::u16string> m_texts;
  std::vector<PhonebookTokenRecord> m_records;
  std::vector<const PhonebookTokenRecord*> m_pointers;
};

// The ids that FindFirstOrNext2 of the wide set yields, at most limit calls.
std::vector<int> EnumerateWide(const DrommelLibrary& library, PhonebookHandle* block,
                               PhonebookTokenList tokens = nullptr, int limit = PHONEBOOK_LARGE_CAPACITY + 1);

}  // namespace testsupport
