// Outside programs that tests read a result through or compare with:
// pdftotext and pdftocairo (poppler-utils), psbook and psnup (psutils), xmllint
// (libxml2-utils).
// ./run installs their packages; a machine without one gives a run whose
// problem says so, and the test fails rather than skip.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ToolRun {
  int exitCode = -1;
  std::string output;   // standard output
  std::string errors;   // standard error
  std::string problem;  // why the run could not take place; empty when it did

  bool Succeeded() const { return problem.empty() && exitCode == 0; }
  std::string Transcript() const;
};

// Runs the program found on PATH with the arguments, to its end (at most
// two minutes).
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments);

// What pdftotext -bbox reads from a PDF file: each page's size and each
// word's box, in points from the page's top left corner.
struct PdfWord {
  size_t page = 0;  // from 0
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct PdfTextLayout {
  std::vector<std::pair<double, double>> pageSizes;  // width, height
  std::vector<PdfWord> words;
  ToolRun run;
};
PdfTextLayout ReadPdfTextLayout(const std::filesystem::path& pdf);

}  // namespace testsupport
