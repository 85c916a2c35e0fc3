/*
 * Runs outside programs to their end and turns pdftotext's box listing into pages and words.
 * ReadPdfTextLayout goes through RunTool, which puts every kind of failure into the returned
 * ToolRun, so a caller checks Succeeded() before trusting the layout. A layout from a failed run
 * is empty but still carries the run for its Transcript.
 */
#include "tests/support/OutsideTools.h"

#include <cstdio>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace testsupport {

// Each stream is cut to its first 4000 bytes so that a failing test's message stays readable.
std::string ToolRun::Transcript() const {
  return (problem.empty() ? std::string() : "problem: " + problem + "\n") + "exit code " + std::to_string(exitCode) +
         "\n--- output ---\n" + output.substr(0, 4000) + "\n--- errors ---\n" + errors.substr(0, 4000);
}

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  ToolRun run;
  const std::filesystem::path path = ProgramOnPath(program);
  if (path.empty()) {
    // exitCode keeps its initial -1 here, so Succeeded() is false on both counts.
    run.problem = program + " is not on PATH: ./run installs the package that holds it";
    return run;
  }
  ChildProcess process(path, arguments);
  run.exitCode = process.Wait(std::chrono::minutes(2));
  run.output = process.Output();
  run.errors = process.Errors();
  if (run.exitCode == -1) run.problem = program + " did not end within two minutes";
  return run;
}

namespace {

// The number in the attribute name="..." of the line; false when absent.
bool Attribute(const std::string& line, const char* name, double& value) {
  // The leading space and the opening quote make the whole name match: looking for "width" does
  // not hit the end of a longer attribute name.
  const std::string key = std::string(" ") + name + "=\"";
  const size_t at = line.find(key);
  return at != std::string::npos && std::sscanf(line.c_str() + at + key.size(), "%lf", &value) == 1;
}

}  // namespace

PdfTextLayout ReadPdfTextLayout(const std::filesystem::path& pdf) {
  PdfTextLayout layout;
  layout.run = RunTool("pdftotext", {"-bbox", pdf.string(), "-"});
  if (!layout.run.Succeeded()) return layout;
  std::istringstream lines(layout.run.output);
  std::string line;
  while (std::getline(lines, line)) {
    double width = 0, height = 0;
    // A page line must come before its words, because a word takes the index of the last page
    // pushed: after two page lines, words get page 1.
    if (line.find("<page ") != std::string::npos && Attribute(line, "width", width) &&
        Attribute(line, "height", height)) {
      layout.pageSizes.emplace_back(width, height);
      continue;
    }
    PdfWord word;
    const size_t open = line.find("<word ");
    const size_t textStart = line.find('>', open);
    const size_t textEnd = line.find("</word>");
    if (open == std::string::npos || textStart == std::string::npos || textEnd == std::string::npos ||
        layout.pageSizes.empty() || !Attribute(line, "xMin", word.xMin) || !Attribute(line, "yMin", word.yMin) ||
        !Attribute(line, "xMax", word.xMax) || !Attribute(line, "yMax", word.yMax)) {
      continue;
    }
    word.page = layout.pageSizes.size() - 1;
    // The text is taken as pdftotext wrote it; markup entities in it are not decoded.
    word.text = line.substr(textStart + 1, textEnd - textStart - 1);
    layout.words.push_back(word);
  }
  return layout;
}

}  // namespace testsupport
