/*
 * Cuts a DSC document into the header comments, prolog, setup and pages that the host prints
 * again. The bytes are first split into numbered lines, and a Parser then walks them with a single
 * cursor, m_next, which its section and page readers move forward too. Section and Page leave the
 * cursor at different places, and the loops that call them rely on that. A refusal throws
 * HostError, so the caller gets a complete DscDocument or none.
 */
#include "tools/DriverHost/DscDocument.h"

#include <string_view>

#include "tools/DriverHost/HostError.h"

namespace driverhost {

namespace {

// Both views point into the caller's bytes, which have to outlive the lines; ParseDscDocument's
// argument does so for the whole parse.
struct Line {
  std::string_view text;   // with its line end
  std::string_view words;  // without it
  int number;
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view text = bytes.substr(start, end - start);
    std::string_view words = text;
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.remove_suffix(1);
    lines.push_back({text, words, ++number});
    start = end;
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

class Parser {
 public:
  Parser(std::vector<Line> lines, std::string name) : m_lines(std::move(lines)), m_name(std::move(name)) {}

  DscDocument Parse() {
    DscDocument document;
    if (m_lines.empty() || !StartsWith(m_lines[0].words, "%!PS")) Fail(1, "the document does not start with \"%!PS\"");
    m_next = 1;
    for (; m_next < m_lines.size(); ++m_next) {
      const std::string_view words = m_lines[m_next].words;
      if (words == "%%EndComments") {
        ++m_next;
        break;
      }
      // The header ends without its closing comment at the first line that
      // is no comment of it.
      if (!StartsWith(words, "%%") || StartsWith(words, "%%Begin") || StartsWith(words, "%%Page:") ||
          words == "%%Trailer") {
        break;
      }
      if (!IsDriversComment(words)) document.comments += m_lines[m_next].text;
    }
    // When the header ended without "%%EndComments", the cursor still stands on the line that
    // ended it, so a "%%BeginProlog" there is found. Lines outside the known sections are passed
    // over.
    while (m_next < m_lines.size()) {
      const Line& line = m_lines[m_next];
      if (line.words == "%%BeginProlog") {
        document.prolog = Section("%%EndProlog");
      } else if (line.words == "%%BeginSetup") {
        document.setup = Section("%%EndSetup");
      } else if (StartsWith(line.words, "%%Page:")) {
        document.pages.push_back(Page());
        // Page has already stopped on the next line to look at; the increment below would skip a
        // following "%%Page:".
        continue;
      } else if (line.words == "%%Trailer") {
        break;
      }
      ++m_next;
    }
    if (document.pages.empty()) Fail(static_cast<int>(m_lines.size()), "the document has no \"%%Page:\" section");
    return document;
  }

 private:
  static bool IsDriversComment(std::string_view words) {
    for (std::string_view own : {"%%Title:", "%%Creator:", "%%Pages:", "%%PageOrder:", "%%Orientation:",
                                 "%%BoundingBox:"}) {
      if (StartsWith(words, own)) return true;
    }
    return false;
  }

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw HostError("the document " + m_name + ":" + std::to_string(line) + ": " + what);
  }

  // The lines after the current one up to the closing line, which becomes
  // the current one.
  std::string Section(std::string_view closing) {
    const int opened = m_lines[m_next].number;
    std::string text;
    for (++m_next; m_next < m_lines.size(); ++m_next) {
      if (m_lines[m_next].words == closing) return text;
      // Meeting a page or the trailer first means the closing line is missing, and the failure
      // then names the line that opened the section.
      if (StartsWith(m_lines[m_next].words, "%%Page:") || m_lines[m_next].words == "%%Trailer") break;
      text += m_lines[m_next].text;
    }
    Fail(opened, "the section is not closed by \"" + std::string(closing) + "\"");
  }

  // The page whose "%%Page:" line is the current one; ends on the next
  // page's line, the trailer or the end.
  DscPage Page() {
    const int pageLine = m_lines[m_next].number;
    DscPage page;
    bool fSetup = false;
    size_t showpage = 0;
    std::string marks;
    for (++m_next; m_next < m_lines.size(); ++m_next) {
      const Line& line = m_lines[m_next];
      if (StartsWith(line.words, "%%Page:") || line.words == "%%Trailer") break;
      if (!fSetup && line.words == "%%BeginPageSetup") {
        page.pageSetup = Section("%%EndPageSetup");
        fSetup = true;
        // Section stopped on "%%EndPageSetup", and the loop's own increment steps over it.
        continue;
      }
      if (!fSetup) continue;
      // Where the last "showpage" line starts, plus one.
      if (line.words == "showpage") showpage = marks.size() + 1;
      marks += line.text;
    }
    if (!fSetup) Fail(pageLine, "the page has no \"%%BeginPageSetup\" section");
    if (showpage == 0) Fail(pageLine, "the page does not end with a \"showpage\" line");
    // Drops the last "showpage" line and everything after it; earlier ones stay in the marks. If
    // 11 bytes of marks precede it, showpage is 12 and 11 bytes are kept. The offset of one lets 0
    // mean "none found" even when "showpage" is the first line.
    page.marks = marks.substr(0, showpage - 1);
    return page;
  }

  std::vector<Line> m_lines;
  std::string m_name;
  size_t m_next = 0;
};

}  // namespace

DscDocument ParseDscDocument(const std::vector<BYTE>& bytes, const std::string& name) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return Parser(SplitLines(text), name).Parse();
}

}  // namespace driverhost
