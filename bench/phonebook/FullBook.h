// A full large book (2,500 persons) made once per process in a folder of its
// own, for the phonebook benchmarks.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "faxphonebook/store/PhonebookDB.h"
#include "platform/MachineDirectory.h"

namespace benchphonebook {

// A large book filled once per process, in a folder of its own.
class FullBook {
 public:
  FullBook() {
    std::string pattern = (std::filesystem::temp_directory_path() / "book-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    m_path = CQString(platform::WindowsPath(m_folder / "full.qpb2").c_str());
    PhonebookDB store;
    if (!store.Create(m_path)) return;
    PhonebookEntry entry{};
    store.AllocEntry(&entry);
    for (int i = 0; i < PHONEBOOK_LARGE_CAPACITY; ++i) {
      store.ClearEntry(&entry);
      CQString name;
      name.Format(u"Given%d Family%d Team%d Side%d", i % 50, i % 37, i % 7, i % 2);
      CQString fax;
      fax.Format(u"%d", 100000 + i);
      std::copy_n(name.GetString(), name.GetLength(), entry.name);
      std::copy_n(fax.GetString(), fax.GetLength(), entry.fax);
      if (store.AddEntry(&entry, false) != 0) break;
      ++m_entries;
    }
    store.FreeEntry(&entry);
  }
  ~FullBook() {
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  const CQString& Path() const { return m_path; }
  int Entries() const { return m_entries; }

 private:
  std::filesystem::path m_folder;
  CQString m_path;
  int m_entries = 0;
};

inline const FullBook& Book() {
  static FullBook book;
  return book;
}

}  // namespace benchphonebook
