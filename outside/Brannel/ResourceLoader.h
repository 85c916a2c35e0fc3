// ResourceLoader: the resources of one module, read by number: texts of its
// string table and resources of a type of its own ("PSPROC").
//
// A loader either reads a module the process already holds (the plug-in's
// own, given by handle; never freed here), or loads a library with LoadDll:
// as data, by absolute path, so that nothing of it runs; such a library is
// freed when the loader loads another, is unloaded or goes away.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class ResourceLoader {
 public:
  ResourceLoader() = default;
  explicit ResourceLoader(HMODULE hModule) : m_hModule(hModule) {}
  ~ResourceLoader();
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;
  // The module moves with the loader; the one moved from holds nothing.
  ResourceLoader(ResourceLoader&& other) noexcept;
  ResourceLoader& operator=(ResourceLoader&& other) noexcept;

  // Loads the library at the path (Windows or native form) as data. False,
  // with the loader's error as the last error, when it cannot be loaded; the
  // loader then holds nothing.
  bool LoadDll(const CQString& path);
  void Unload();
  bool IsLoaded() const { return m_hModule != nullptr; }
  HMODULE GetModule() const { return m_hModule; }

  // The text of the string table with this number. False when the module
  // has no such text (a string table holds no empty texts).
  bool TryLoadString(UINT id, CQString& text) const;
  // The text with this number; empty when there is none.
  CQString LoadStringW(UINT id) const;

  // The bytes of the resource of this type and number into the buffer
  // (replacing what it held), followed by one zero byte when
  // fAppendZero. False, the buffer emptied, when the module has none.
  bool LoadCustomResource(UINT id, LPCWSTR type, ByteBuffer& buffer, bool fAppendZero) const;
  // The same for a resource named by text ("LESSOM").
  bool LoadCustomResource(LPCWSTR name, LPCWSTR type, ByteBuffer& buffer, bool fAppendZero) const;

 private:
  HMODULE m_hModule = nullptr;
  bool m_fOwned = false;
};
