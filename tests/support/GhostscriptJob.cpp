/*
 * Builds a DSC job from its parts, runs it through Ghostscript from a temporary file and reads the
 * results back out of the captured text. LayDscJob makes the bytes, RunGhostscript turns them into
 * a GhostscriptRun, and the run's methods parse its output and errors anew at each call. Log
 * strips the marker, LogLines filters Log, and StackDepthAtEnd reads the last STACK line, on which
 * ExpectCleanRun relies. A run that could not start carries its reason in problem and keeps exit
 * code -1.
 */
#include "tests/support/GhostscriptJob.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "tests/support/ChildProcess.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace testsupport {

namespace {

constexpr std::string_view kLogMarker = "QLVTEST ";

// The text followed by a line break unless it is empty or ends with one.
std::string AsLines(const std::string& text) {
  // DSC comments count only at the start of a line, so each part must end its own line before the
  // next "%%" is added. An empty part adds no blank line.
  if (text.empty() || text.back() == '\n' || text.back() == '\r') return text;
  return text + "\n";
}

// Removes the job file when the run is over.
class JobFile {
 public:
  explicit JobFile(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qlvtest-job-XXXXXX").string();
    // mkstemp creates the file and writes the chosen name over the X's in place, so pattern holds
    // the real path afterwards. On failure m_path stays empty, which RunGhostscript reports and
    // the destructor skips.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    ::close(fd);
    m_path = pattern;
    WriteWholeFile(m_path, bytes);
  }
  ~JobFile() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove(m_path, ignored);
  }
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace

std::string LayDscJob(const PostScriptJob& job) {
  std::string bytes;
  if (!job.pjlHeader.empty()) {
    // The universal exit sequence comes directly before the first PJL line, with no line break
    // between them.
    bytes += "\x1b%-12345X" + AsLines(job.pjlHeader) + "@PJL ENTER LANGUAGE=POSTSCRIPT\n";
  }
  bytes += "%!PS-Adobe-3.0\n%%Creator: Ghostscript harness\n";
  bytes += AsLines(job.comments);
  bytes += "%%Pages: " + std::to_string(job.pages.size()) + "\n%%EndComments\n%%BeginProlog\n";
  bytes += AsLines(ReadWholeFile(SourceDirectory() / "tests/support/ghostscript/TestProlog.ps"));
  bytes += AsLines(job.endProlog);
  bytes += "%%EndProlog\n%%BeginSetup\n" + AsLines(job.beginSetup) + AsLines(job.endSetup) + "%%EndSetup\n";
  for (size_t i = 0; i < job.pages.size(); ++i) {
    // DSC numbers pages from 1; the same number serves as label and as ordinal.
    const std::string number = std::to_string(i + 1);
    bytes += "%%Page: " + number + " " + number + "\n%%BeginPageSetup\n" + AsLines(job.pages[i].pageSetup) +
             "%%EndPageSetup\n" + AsLines(job.pages[i].body) + "showpage\n";
  }
  // The procedure comes from the test prolog and logs the stack depth, so it must run after the
  // last page.
  bytes += "%%Trailer\nqlvtest$EndJob\n%%EOF\n";
  return bytes;
}

GhostscriptRun RunGhostscript(const std::string& jobBytes, const std::string& device,
                              const std::vector<std::string>& extraArguments) {
  GhostscriptRun run;
  if (ProgramOnPath("gs").empty()) {
    run.problem = "Ghostscript (gs) is not on PATH: install the ghostscript package (./run installs it)";
    return run;
  }
  JobFile job(jobBytes);
  if (job.Path().empty()) {
    run.problem = "the job file could not be written";
    return run;
  }
  // With %stdout as output file, a drawing device's data and the prolog's log share one stream.
  std::vector<std::string> arguments{"-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=" + device,
                                     "-sOutputFile=%stdout"};
  // Ghostscript handles its arguments in order, so options must stand before the job file to
  // affect it.
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  arguments.push_back(job.Path().string());
  const ToolRun tool = RunTool("gs", arguments);
  run.exitCode = tool.exitCode;
  run.output = tool.output;
  run.errors = tool.errors;
  run.problem = tool.problem;
  return run;
}

std::vector<std::string> GhostscriptRun::Log() const {
  std::vector<std::string> lines;
  std::istringstream stream(output);
  std::string line;
  while (std::getline(stream, line)) {
    // The marker may stand anywhere in the line, since other output can precede it: "ab QLVTEST
    // STACK 0" gives "STACK 0".
    const size_t at = line.find(kLogMarker);
    if (at != std::string::npos) lines.push_back(line.substr(at + kLogMarker.size()));
  }
  return lines;
}

std::vector<std::string> GhostscriptRun::LogLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : Log()) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

int GhostscriptRun::StackDepthAtEnd() const {
  const std::vector<std::string> lines = LogLines("STACK ");
  if (lines.empty()) return -1;
  // Skips the six characters of "STACK ", so "STACK 3" gives 3. The last such line counts.
  return std::atoi(lines.back().c_str() + 6);
}

std::vector<std::vector<double>> GhostscriptRun::BoundingBoxes() const {
  std::vector<std::vector<double>> boxes;
  // The errors are searched first, as the bbox device writes there; boxes found in the output
  // follow them.
  for (const std::string& text : {errors, output}) {
    size_t at = 0;
    while ((at = text.find("%%HiResBoundingBox:", at)) != std::string::npos) {
      std::vector<double> box(4);
      // In the format "%%%%" stands for a literal "%%". A comment without four numbers after it
      // adds no box.
      if (std::sscanf(text.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2],
                      &box[3]) == 4) {
        boxes.push_back(box);
      }
      // Steps past the start of this match; otherwise find would return the same place for ever.
      ++at;
    }
  }
  return boxes;
}

void ExpectCleanRun(const GhostscriptRun& run) {
  // ASSERT_TRUE returns from this function only, which skips the checks below; the calling test
  // goes on.
  ASSERT_TRUE(run.problem.empty()) << run.problem;
  EXPECT_EQ(run.exitCode, 0) << run.Transcript();
  EXPECT_EQ(run.StackDepthAtEnd(), 0) << run.Transcript();
}

std::string GhostscriptRun::Transcript() const {
  return ToolRun{exitCode, output, errors, problem}.Transcript();
}

}  // namespace testsupport
