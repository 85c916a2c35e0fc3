// PhonebookDB's life and its library: where the library is, loading it and
// binding its two sets.
#include <sys/stat.h>

#include "faxphonebook/store/ModuleFilePath.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/LegacyFileHandles.h"
#include "platform/MachineDirectory.h"

namespace {

// A library file is taken only when it is a regular file (not a link) that
// no one but its owner may write; anything else counts as missing.
bool IsUsableLibraryFile(const CQString& path) {
  struct stat status {};
  if (lstat(platform::NativePath(path.View()).c_str(), &status) != 0) return false;
  return S_ISREG(status.st_mode) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsAbsolute(const CQString& path) {
  return path.GetLength() >= 1 && (path[0] == u'\\' || path[0] == u'/' || (path.GetLength() >= 3 && path[1] == u':'));
}

}  // namespace

PhonebookDB::PhonebookDB() {
  m_wideBlock.file = INVALID_HANDLE_VALUE;
  m_narrowBlock.file = HFILE_ERROR;
  m_rightToLeft = TextResourceLoader::IsRightToLeftLanguage() ? 1 : 0;
}

PhonebookDB::~PhonebookDB() {
  // The books close first: closing a handle runs the library's close hook,
  // which must still be loaded.
  Close();
  SetCurrentEntry(nullptr);
  SetCurrentEntryA(nullptr);
  m_wideTokens.Clear();
  m_narrowTokens.Clear();
  delete[] m_wideTable;
  delete[] m_narrowTable;
  m_module.UnloadModule();
}

bool PhonebookDB::GetLibraryPath() {
  if (m_libraryFileFound) return true;
  const CQString program = GetModuleFilePath();
  const int cut = [&] {
    int last = -1;
    for (int i = 0; i < program.GetLength(); ++i) {
      if (program[i] == u'\\') last = i;
    }
    return last;
  }();
  m_libraryPath = program.Left(cut + 1) + DROMMEL_FILE_NAME;
  m_libraryFileFound = IsAbsolute(m_libraryPath) && OperatingSystem::FileExists(m_libraryPath) &&
                               IsUsableLibraryFile(m_libraryPath)
                           ? 1
                           : 0;
  return m_libraryFileFound != 0;
}

FARPROC* PhonebookDB::BindTable(const char* const* names) {
  auto* table = new FARPROC[DROMMEL_SLOT_COUNT]();
  for (int slot = 0; slot < DROMMEL_SLOT_COUNT; ++slot) {
    table[slot] = m_module.GetProcAddress(names[slot]);
    if (table[slot] == nullptr) {
      delete[] table;
      return nullptr;
    }
  }
  return table;
}

bool PhonebookDB::LoadLibrary() {
  if (!m_libraryBound && GetLibraryPath() && m_module.LoadModule(m_libraryPath, false)) {
    m_wideTable = BindTable(DROMMEL_WIDE_NAMES);
    if (m_wideTable != nullptr) m_libraryBound = m_wideTableBound = 1;
    m_narrowTable = BindTable(DROMMEL_NARROW_NAMES);
    if (m_narrowTable != nullptr) m_libraryBound = m_narrowTableBound = 1;
    // Neither set complete: the module is of no use and is let go.
    if (!m_libraryBound) m_module.UnloadModule();
  }
  m_libraryBoundCopy = m_libraryBound;
  return m_libraryBound != 0;
}

bool PhonebookDB::IsBookOpen() const {
  if (m_wideForm) return m_wideBlock.file != INVALID_HANDLE_VALUE && m_wideBlock.file != nullptr;
  return m_narrowBlock.file != HFILE_ERROR && m_narrowBlock.file != 0;
}

void PhonebookDB::SetCurrentEntry(PhonebookEntry* entry) {
  if (m_currentEntry != nullptr && m_currentEntry != entry) {
    FreeEntry(m_currentEntry);
    delete m_currentEntry;
  }
  m_currentEntry = entry;
}

void PhonebookDB::SetCurrentEntryA(PhonebookEntryA* entry) {
  if (m_currentEntryA != nullptr && m_currentEntryA != entry) {
    FreeEntryA(m_currentEntryA);
    delete m_currentEntryA;
  }
  m_currentEntryA = entry;
}
