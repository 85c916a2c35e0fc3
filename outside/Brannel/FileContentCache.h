// FileContentCache: what was read from files, kept per file and per version
// of it (its modification time and size), so that a file that many objects
// read (a printer model's model file) is parsed once until it changes.
// Thread-safe; a file whose version cannot be read is read every time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

template <typename Content>
class FileContentCache {
 public:
  // The content of the file, from the cache or from read(file) (whose
  // exceptions pass to the caller; nothing is cached then).
  template <typename Reader>
  std::shared_ptr<const Content> Get(const std::filesystem::path& file, Reader read) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(file, error);
    if (!error) {
      std::lock_guard guard(m_lock);
      auto cached = m_entries.find(file);
      if (cached != m_entries.end() && cached->second.modified == modified && cached->second.size == size)
        return cached->second.content;
    }
    std::shared_ptr<const Content> content = read(file);
    if (!error) {
      std::lock_guard guard(m_lock);
      m_entries[file] = Entry{modified, size, content};
    }
    return content;
  }

 private:
  struct Entry {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const Content> content;
  };
  std::mutex m_lock;
  std::map<std::filesystem::path, Entry> m_entries;
};
