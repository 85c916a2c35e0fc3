/*
 * Holds one module handle and a flag that tells whether this object loaded it, and reads texts and
 * raw resources through that handle. LoadDll sets the flag, while a loader built from a handle
 * leaves it false. The destructor, move assignment and LoadDll all go through Unload, which frees
 * a module only when the flag is set. Without a module the reading methods answer false, so an
 * empty or moved-from loader can still be asked.
 */
#include "outside/Brannel/ResourceLoader.h"

#include <utility>

#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/StringTables.h"

ResourceLoader::~ResourceLoader() { Unload(); }

ResourceLoader::ResourceLoader(ResourceLoader&& other) noexcept
    : m_hModule(std::exchange(other.m_hModule, nullptr)), m_fOwned(std::exchange(other.m_fOwned, false)) {}

ResourceLoader& ResourceLoader::operator=(ResourceLoader&& other) noexcept {
  if (this != &other) {
    // Frees the module held so far before its handle is overwritten; without the self check, a
    // loader assigned to itself would drop its own module here.
    Unload();
    m_hModule = std::exchange(other.m_hModule, nullptr);
    m_fOwned = std::exchange(other.m_fOwned, false);
  }
  return *this;
}

bool ResourceLoader::LoadDll(const CQString& path) {
  Unload();
  HMODULE hModule = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!hModule) return false;
  m_hModule = hModule;
  m_fOwned = true;
  return true;
}

void ResourceLoader::Unload() {
  if (m_hModule && m_fOwned) FreeLibrary(m_hModule);
  m_hModule = nullptr;
  m_fOwned = false;
}

bool ResourceLoader::TryLoadString(UINT id, CQString& text) const {
  if (!m_hModule) return false;
  // With no buffer, LoadStringW answers where the text lies in the module
  // and its length, without copying. A string table holds no empty texts:
  // length 0 means there is none.
  const WCHAR* inModule = nullptr;
  const int length = ::LoadStringW(m_hModule, id, reinterpret_cast<LPWSTR>(&inModule), 0);
  if (length <= 0 || !inModule) return false;
  // The length must be passed on, because texts in a string table are not zero-terminated.
  text = CQString(std::u16string_view(inModule, static_cast<std::size_t>(length)));
  return true;
}

CQString ResourceLoader::LoadStringW(UINT id) const {
  CQString text;
  TryLoadString(id, text);
  return text;
}

bool ResourceLoader::LoadCustomResource(UINT id, LPCWSTR type, ByteBuffer& buffer, bool fAppendZero) const {
  return LoadCustomResource(MAKEINTRESOURCEW(id), type, buffer, fAppendZero);
}

bool ResourceLoader::LoadCustomResource(LPCWSTR name, LPCWSTR type, ByteBuffer& buffer, bool fAppendZero) const {
  buffer.clear();
  if (!m_hModule) return false;
  HRSRC resource = FindResourceW(m_hModule, name, type);
  if (!resource) return false;
  HGLOBAL data = LoadResource(m_hModule, resource);
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  if (!bytes) return false;
  buffer.setWithLpbyte(bytes, SizeofResource(m_hModule, resource));
  if (fAppendZero) {
    const BYTE zero = 0;
    buffer.append(&zero, 1);
  }
  return true;
}
