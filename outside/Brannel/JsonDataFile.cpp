/*
 * Turns JSON text into a document and gives typed access to it, with each mistake raised through
 * Refuse. While the parser reads, TrackedCharacters records its position and RepeatedKeyCheck uses
 * that to report a repeated key. Afterwards Root gives the first Entry, and each step down returns
 * a new Entry with a longer path. An Entry holds plain pointers to the file object and to a value
 * inside it, so the JsonDataFile must outlive its entries.
 */
#include "outside/Brannel/JsonDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#include "outside/Brannel/ExceptionInvalidDataFile.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// An empty path stands for the root, so the message then goes straight from the source name to the
// problem.
[[noreturn]] void Refuse(const CQString& sourceName, const std::string& path, const std::string& problem) {
  if (path.empty()) Q_THROW(ExceptionInvalidDataFile, u"%s: %S", sourceName, problem);
  Q_THROW(ExceptionInvalidDataFile, u"%s: %S: %S", sourceName, path, problem);
}

// Hands the text to the parser a character at a time and remembers how far
// the parser has read, so that a mistake found while parsing can name its
// line.
class TrackedCharacters {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The parser copies and moves iterators freely, so the position is kept outside them: every copy
  // writes to the same pointer through m_furthest.
  TrackedCharacters(const char* at, const char** furthest) : m_at(at), m_furthest(furthest) {}
  reference operator*() const { return *m_at; }
  TrackedCharacters& operator++() {
    *m_furthest = ++m_at;
    return *this;
  }
  // Steps through the prefix form, so the recorded position moves here as well.
  TrackedCharacters operator++(int) {
    TrackedCharacters before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedCharacters& other) const { return m_at == other.m_at; }

 private:
  const char* m_at;
  const char** m_furthest;
};

// Follows the parser through the text: where it is (for the entry's path)
// and which keys each open object has had, so that a key given twice is
// refused rather than silently replacing the first.
class RepeatedKeyCheck {
 public:
  // Holds references, not copies. m_furthest must refer to the caller's own pointer, because its
  // value changes while the parser reads.
  RepeatedKeyCheck(std::string_view text, const CQString& sourceName, const char* const& furthest)
      : m_text(text), m_sourceName(sourceName), m_furthest(furthest) {}

  // Called by the parser for each event. m_open gains a level at each opening bracket and loses it
  // at the closing one, so its last level is the innermost open object or array. Returning true
  // keeps the value in the document.
  bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start: m_open.emplace_back(); break;
      case Event::array_start: m_open.emplace_back().array = true; break;
      case Event::key: {
        Level& object = m_open.back();
        object.key = parsed.get<std::string>();
        // insert reports false when the key is already in this object's set. The same key in
        // another object is fine, since each level has its own set.
        if (!object.keys.insert(object.key).second) RefuseRepeatedKey();
        break;
      }
      case Event::object_end:
      case Event::array_end:
        // The level must go before counting: the object or array that just ended is itself an
        // element of the array around it, if there is one.
        m_open.pop_back();
        CountElement();
        break;
      case Event::value: CountElement(); break;
    }
    return true;
  }

 private:
  struct Level {
    bool array = false;
    std::size_t index = 0;  // of the element being read (an array)
    std::string key;        // of the member being read (an object)
    std::set<std::string> keys;
  };

  // Counts finished elements, so the index is that of the element now being read. Members of an
  // object and the root value are not counted.
  void CountElement() {
    if (!m_open.empty() && m_open.back().array) ++m_open.back().index;
  }

  [[noreturn]] void RefuseRepeatedKey() const {
    // The parser has just read the key's closing quote, and a key lies on
    // one line.
    const auto line = 1 + std::count(m_text.data(), m_furthest, '\n');
    std::string path;
    // Stops before the last level, whose key is named in the message itself. In
    // {"a":[{"b":1},{"b":1,"b":2}]} the levels outside are key a and index 1, so the path is a[1]
    // and the problem names "b".
    for (std::size_t i = 0; i + 1 < m_open.size(); ++i) {
      const Level& level = m_open[i];
      if (level.array) {
        path += "[" + std::to_string(level.index) + "]";
      } else {
        path += (path.empty() ? "" : ".") + level.key;
      }
    }
    Refuse(m_sourceName, path, Quoted(m_open.back().key) + " is given twice (line " + std::to_string(line) + ")");
  }

  std::string_view m_text;
  const CQString& m_sourceName;
  const char* const& m_furthest;
  std::vector<Level> m_open;
};

}  // namespace

std::shared_ptr<JsonDataFile> JsonDataFile::Load(const CQString& path) {
  std::ifstream stream(platform::NativePath(path.View()), std::ios::binary);
  if (!stream) Q_THROW(ExceptionInvalidDataFile, u"%s: the file cannot be read.", path);
  std::ostringstream text;
  // An empty file leaves the text empty, and Parse then refuses it as invalid JSON.
  text << stream.rdbuf();
  return Parse(text.str(), path);
}

std::shared_ptr<JsonDataFile> JsonDataFile::Parse(std::string_view text, const CQString& sourceName) {
  nlohmann::json document;
  // Shared by both iterators and the key check, so it must stay in place until the parse ends.
  const char* furthest = text.data();
  try {
    document = nlohmann::json::parse(TrackedCharacters(text.data(), &furthest),
                                     TrackedCharacters(text.data() + text.size(), &furthest),
                                     RepeatedKeyCheck(text, sourceName, furthest));
  } catch (const nlohmann::json::exception& error) {
    // Only the JSON library's own exceptions are translated here, its message being kept as the
    // reason.
    Q_THROW(ExceptionInvalidDataFile, u"%s: the text is not valid JSON (%S).", sourceName, error.what());
  }
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<JsonDataFile>(new JsonDataFile(std::move(document), sourceName));
}

void JsonDataFile::Fail(const std::string& path, const std::string& problem) const {
  Refuse(m_sourceName, path, problem);
}

void JsonDataFile::Entry::Fail(const std::string& problem) const { m_pFile->Fail(m_path, problem); }

void JsonDataFile::Entry::Expect(bool condition, const char* what) const {
  if (!condition) Fail(std::string("expected ") + what);
}

// Answers false for a value that is not an object instead of raising, which OptionalMember has to
// allow for.
bool JsonDataFile::Entry::Has(const char* key) const { return m_pValue->is_object() && m_pValue->contains(key); }

JsonDataFile::Entry JsonDataFile::Entry::Member(const char* key) const {
  Expect(m_pValue->is_object(), "an object");
  auto it = m_pValue->find(key);
  if (it == m_pValue->end()) Fail(Quoted(key) + " is missing");
  // The dot is left out below the root: "a" from the root, then "a.b" from there.
  return Entry(*m_pFile, *it, m_path.empty() ? std::string(key) : m_path + "." + key);
}

std::optional<JsonDataFile::Entry> JsonDataFile::Entry::OptionalMember(const char* key) const {
  if (!Has(key)) {
    // Has answers false both for an absent key and for a value that is no object; only the first
    // counts as optional, so the second is raised here.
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

// Points at the same value and changes only the path, so entries reached from the result carry the
// label too.
JsonDataFile::Entry JsonDataFile::Entry::Labelled(const std::u16string& label) const {
  return Entry(*m_pFile, *m_pValue, m_path + " (" + Quoted(platform::Utf16ToUtf8(label)) + ")");
}

void JsonDataFile::Entry::ExpectOnlyMembers(std::span<const std::string_view> known,
                                            std::span<const std::string_view> alsoKnown) const {
  Expect(m_pValue->is_object(), "an object");
  for (const auto& member : m_pValue->items()) {
    const std::string& key = member.key();
    if (std::find(known.begin(), known.end(), key) == known.end() &&
        std::find(alsoKnown.begin(), alsoKnown.end(), key) == alsoKnown.end())
      m_pFile->Fail(m_path.empty() ? key : m_path + "." + key, "not a known member");
  }
}

int JsonDataFile::Entry::AsInt() const {
  // The parser keeps a whole number too large for 64 bits as a floating
  // one; it is out of range, not a fraction.
  if (m_pValue->is_number_float()) {
    const double value = m_pValue->get<double>();
    // 1e10 is whole but too large and fails here. 1.5 and 3.0 pass on to the next check, which
    // refuses both, as they are stored as floating numbers.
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
  // The range check above makes both conversions exact.
  return static_cast<int>(m_pValue->get<std::int64_t>());
}

double JsonDataFile::Entry::AsNumber() const {
  // Takes whole numbers as well as fractions, so 3 reads as 3.0.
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

// The fallback serves only an absent key. A member that is present with the wrong type, null
// included, is still refused; the other shorthands work the same way.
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
