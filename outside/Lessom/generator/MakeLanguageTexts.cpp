// Build tool: turns the table of texts (texts/English.tsv) and one
// language's translations (texts/<Language>.tsv) into the inputs of that
// language's text library: a string table ("number<TAB>text" lines) and the
// library's identity. It fails, naming the file and line, on anything the
// library must not ship: a number twice, a number of the table missing from
// the language, a number the table does not have, an empty text, or a text
// whose format placeholders differ from the English text's (callers use
// some texts as formats with fixed arguments).
//
//   MakeLanguageTexts <English.tsv> <Language.tsv> <Language> <strings out> <identity out>
//
// For English itself the second file is the table again.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "outside/Brannel/TextLibraryIdentity.h"

namespace {

constexpr const char* kFallBackMark = "@English";

struct Text {
  std::string text;
  int line = 0;
};

std::runtime_error Failure(const std::string& file, int line, const std::string& what) {
  return std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

unsigned ParseNumber(const std::string& field, const std::string& file, int line) {
  if (field.empty() || field.size() > 5 || field.find_first_not_of("0123456789") != std::string::npos) {
    throw Failure(file, line, "\"" + field + "\" is not a text number");
  }
  const unsigned long number = std::stoul(field);
  if (number > 65535) throw Failure(file, line, "text number " + field + " is above 65535");
  return static_cast<unsigned>(number);
}

// Reads "number<TAB>...<TAB>text" lines: the text is the last of
// `columns` fields. Comments (#) and blank lines are skipped.
std::map<unsigned, Text> ReadTexts(const std::string& file, std::size_t columns) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::map<unsigned, Text> texts;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != columns) {
      throw Failure(file, lineNumber, "expected " + std::to_string(columns) + " fields separated by tabs");
    }
    const unsigned number = ParseNumber(fields[0], file, lineNumber);
    const std::string& text = fields.back();
    if (text.empty()) throw Failure(file, lineNumber, "text " + fields[0] + " is empty");
    if (!texts.emplace(number, Text{text, lineNumber}).second) {
      throw Failure(file, lineNumber, "text " + fields[0] + " is listed twice");
    }
  }
  return texts;
}

// The printf conversions of a text, in order ("%d", "%s", "%lu"); "%%" is
// not one.
std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && std::string("-+ #0123456789.*hlLqjzt").find(text[end]) != std::string::npos) ++end;
    if (end < text.size()) ++end;
    found.push_back(text.substr(i, end - i));
    i = end - 1;
  }
  return found;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
  return joined.empty() ? "none" : joined;
}

void Write(const std::string& file, const std::string& contents) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: MakeLanguageTexts <English.tsv> <Language.tsv> <Language> <strings out> <identity out>\n";
    return 2;
  }
  const std::string tableFile = argv[1];
  const std::string languageFile = argv[2];
  const std::string language = argv[3];
  try {
    const std::map<unsigned, Text> english = ReadTexts(tableFile, 3);
    const bool isTable = languageFile == tableFile;
    const std::map<unsigned, Text> translated = isTable ? english : ReadTexts(languageFile, 2);

    std::ostringstream strings;
    strings << "# " << language << " texts, made from " << tableFile << (isTable ? "" : " and " + languageFile)
            << "\n";
    for (const auto& [number, source] : english) {
      auto it = translated.find(number);
      if (it == translated.end()) {
        throw Failure(languageFile, 0,
                      "text " + std::to_string(number) + " of the table has no " + language + " text (give one, or " +
                          kFallBackMark + " to use the English one)");
      }
      std::string text = it->second.text == kFallBackMark ? source.text : it->second.text;
      if (Placeholders(text) != Placeholders(source.text)) {
        throw Failure(languageFile, it->second.line,
                      "text " + std::to_string(number) + " has the placeholders " + Joined(Placeholders(text)) +
                          " where the English text has " + Joined(Placeholders(source.text)));
      }
      strings << number << '\t' << text << '\n';
    }
    for (const auto& [number, text] : translated) {
      if (!english.count(number)) {
        throw Failure(languageFile, text.line, "text " + std::to_string(number) + " is not in the table " + tableFile);
      }
    }
    Write(argv[4], strings.str());
    Write(argv[5], std::string(brannel::TEXT_LIBRARY_HEADING) + "\nlanguage=" + language + "\n");
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << "\n";
    return 1;
  }
  return 0;
}
