// JsonDataFile: reading the driver's JSON data files (the printer models'
// model files) so that every mistake is reported the same way: an
// ExceptionInvalidDataFile whose message names the file and the entry, as
//   "<file>: dataModel.features[3] (\"sides\").kind: expected a text".
//
// JsonDataFile::Load reads and parses a file; Entry walks the parsed text,
// each step remembering its place. A key given twice in one object is
// refused while parsing (the parser alone would keep the last silently),
// naming the object, the key and its line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "outside/Brannel/CQString.h"

class JsonDataFile {
 public:
  class Entry {
   public:
    Entry(const JsonDataFile& file, const nlohmann::json& value, std::string path)
        : m_pFile(&file), m_pValue(&value), m_path(std::move(path)) {}

    const nlohmann::json& Json() const { return *m_pValue; }
    const std::string& Path() const { return m_path; }

    bool IsObject() const { return m_pValue->is_object(); }
    bool IsArray() const { return m_pValue->is_array(); }
    bool IsInteger() const { return m_pValue->is_number_integer(); }

    // Members of an object: a missing required member is a mistake.
    bool Has(const char* key) const;
    Entry Member(const char* key) const;
    std::optional<Entry> OptionalMember(const char* key) const;
    // Elements of an array.
    std::size_t Size() const;
    Entry Element(std::size_t index) const;
    // Names this entry in later messages by a label, as in features[3] ("sides").
    Entry Labelled(const std::u16string& label) const;
    // Refuses an object that has a member named in neither list (a
    // misspelt key would otherwise be passed over and its default used),
    // naming that member's entry.
    void ExpectOnlyMembers(std::span<const std::string_view> known,
                           std::span<const std::string_view> alsoKnown = {}) const;

    // The value as a type; anything else is a mistake. A whole number
    // outside the 32-bit signed range is refused, whatever its size.
    int AsInt() const;
    double AsNumber() const;
    bool AsBool() const;
    std::u16string AsText() const;
    std::string AsUtf8() const;

    // Shorthands for optional members with a default.
    int IntOr(const char* key, int fallback) const;
    double NumberOr(const char* key, double fallback) const;
    bool BoolOr(const char* key, bool fallback) const;
    std::u16string TextOr(const char* key, const std::u16string& fallback) const;

    // Raises ExceptionInvalidDataFile naming the file and this entry.
    [[noreturn]] void Fail(const std::string& problem) const;

   private:
    void Expect(bool condition, const char* what) const;
    const JsonDataFile* m_pFile;
    const nlohmann::json* m_pValue;
    std::string m_path;
  };

  // Reads and parses a file (Windows or native path). A missing or
  // unreadable file, text that is not JSON, or an object with a key given
  // twice raises ExceptionInvalidDataFile naming the file.
  static std::shared_ptr<JsonDataFile> Load(const CQString& path);
  // Parses text; sourceName names it in messages.
  static std::shared_ptr<JsonDataFile> Parse(std::string_view text, const CQString& sourceName);

  const CQString& GetSourceName() const { return m_sourceName; }
  Entry Root() const { return Entry(*this, m_document, std::string()); }

  [[noreturn]] void Fail(const std::string& path, const std::string& problem) const;

 private:
  JsonDataFile(nlohmann::json document, const CQString& sourceName)
      : m_document(std::move(document)), m_sourceName(sourceName) {}
  nlohmann::json m_document;
  CQString m_sourceName;
};
