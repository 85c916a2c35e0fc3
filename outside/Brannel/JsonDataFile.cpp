#include "outside/Brannel/JsonDataFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "outside/Brannel/ExceptionInvalidDataFile.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::shared_ptr<JsonDataFile> JsonDataFile::Load(const CQString& path) {
  std::ifstream stream(platform::NativePath(path.View()), std::ios::binary);
  if (!stream) Q_THROW(ExceptionInvalidDataFile, u"%s: the file cannot be read.", path);
  std::ostringstream text;
  text << stream.rdbuf();
  return Parse(text.str(), path);
}

std::shared_ptr<JsonDataFile> JsonDataFile::Parse(std::string_view text, const CQString& sourceName) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    Q_THROW(ExceptionInvalidDataFile, u"%s: the text is not valid JSON (%S).", sourceName, error.what());
  }
  return std::shared_ptr<JsonDataFile>(new JsonDataFile(std::move(document), sourceName));
}

void JsonDataFile::Fail(const std::string& path, const std::string& problem) const {
  if (path.empty()) Q_THROW(ExceptionInvalidDataFile, u"%s: %S", m_sourceName, problem);
  Q_THROW(ExceptionInvalidDataFile, u"%s: %S: %S", m_sourceName, path, problem);
}

void JsonDataFile::Entry::Fail(const std::string& problem) const { m_pFile->Fail(m_path, problem); }

void JsonDataFile::Entry::Expect(bool condition, const char* what) const {
  if (!condition) Fail(std::string("expected ") + what);
}

bool JsonDataFile::Entry::Has(const char* key) const { return m_pValue->is_object() && m_pValue->contains(key); }

JsonDataFile::Entry JsonDataFile::Entry::Member(const char* key) const {
  Expect(m_pValue->is_object(), "an object");
  auto it = m_pValue->find(key);
  if (it == m_pValue->end()) Fail(Quoted(key) + " is missing");
  return Entry(*m_pFile, *it, m_path.empty() ? std::string(key) : m_path + "." + key);
}

std::optional<JsonDataFile::Entry> JsonDataFile::Entry::OptionalMember(const char* key) const {
  if (!Has(key)) {
    Expect(m_pValue->is_object(), "an object");
    return std::nullopt;
  }
  return Member(key);
}

std::size_t JsonDataFile::Entry::Size() const {
  Expect(m_pValue->is_array(), "a list");
  return m_pValue->size();
}

JsonDataFile::Entry JsonDataFile::Entry::Element(std::size_t index) const {
  Expect(m_pValue->is_array(), "a list");
  if (index >= m_pValue->size()) Fail("has no element " + std::to_string(index));
  return Entry(*m_pFile, (*m_pValue)[index], m_path + "[" + std::to_string(index) + "]");
}

JsonDataFile::Entry JsonDataFile::Entry::Labelled(const std::u16string& label) const {
  return Entry(*m_pFile, *m_pValue, m_path + " (" + Quoted(platform::Utf16ToUtf8(label)) + ")");
}

int JsonDataFile::Entry::AsInt() const {
  // The parser keeps a whole number too large for 64 bits as a floating
  // one; it is out of range, not a fraction.
  if (m_pValue->is_number_float()) {
    const double value = m_pValue->get<double>();
    if (value == std::floor(value) && (value < INT32_MIN || value > INT32_MAX)) Fail("the number is out of range");
  }
  Expect(m_pValue->is_number_integer(), "a whole number");
  // The parser keeps a number without a sign unsigned; read as signed, one
  // above the signed 64-bit range would wrap (18446744073709551615 to -1)
  // and pass the range check.
  const bool fits = m_pValue->is_number_unsigned()
                        ? m_pValue->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                        : m_pValue->get<std::int64_t>() >= INT32_MIN && m_pValue->get<std::int64_t>() <= INT32_MAX;
  if (!fits) Fail("the number is out of range");
  return static_cast<int>(m_pValue->get<std::int64_t>());
}

double JsonDataFile::Entry::AsNumber() const {
  Expect(m_pValue->is_number(), "a number");
  return m_pValue->get<double>();
}

bool JsonDataFile::Entry::AsBool() const {
  Expect(m_pValue->is_boolean(), "true or false");
  return m_pValue->get<bool>();
}

std::u16string JsonDataFile::Entry::AsText() const { return platform::Utf8ToUtf16(AsUtf8()); }

std::string JsonDataFile::Entry::AsUtf8() const {
  Expect(m_pValue->is_string(), "a text");
  return m_pValue->get<std::string>();
}

int JsonDataFile::Entry::IntOr(const char* key, int fallback) const {
  auto member = OptionalMember(key);
  return member ? member->AsInt() : fallback;
}

double JsonDataFile::Entry::NumberOr(const char* key, double fallback) const {
  auto member = OptionalMember(key);
  return member ? member->AsNumber() : fallback;
}

bool JsonDataFile::Entry::BoolOr(const char* key, bool fallback) const {
  auto member = OptionalMember(key);
  return member ? member->AsBool() : fallback;
}

std::u16string JsonDataFile::Entry::TextOr(const char* key, const std::u16string& fallback) const {
  auto member = OptionalMember(key);
  return member ? member->AsText() : fallback;
}
