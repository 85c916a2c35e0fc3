// The Ghostscript harness: tests lay the records of the insertion
// generators at their points in a DSC job, run the job through Ghostscript
// with the test prolog (tests/support/ghostscript/TestProlog.ps, which
// documents what it defines and logs) and read what Ghostscript did.
//
// The job is laid as the PostScript driver lays its stream: the PJL lines
// first (after a universal exit sequence, ended by "@PJL ENTER
// LANGUAGE=POSTSCRIPT"; Ghostscript reads such a header as a lenient
// printer does, running any line that is not a PJL command as PostScript),
// then "%!PS-Adobe-3.0", the header comments, the prolog (the test prolog,
// then the end-of-prolog records), the setup, and one section per page with
// its page setup and body. The trailer logs the operand stack's depth.
//
// Ghostscript is run as "gs -dSAFER -dBATCH -dNOPAUSE -q" on a device
// (nullpage, bbox, inkcov); each run starts a process, so tests keep runs
// few. A machine without gs gives a run whose error says so; the tests then
// fail, never skip: ./run installs the ghostscript package.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct PostScriptPage {
  std::string pageSetup;  // between %%BeginPageSetup and %%EndPageSetup
  std::string body;       // the page's marks, before showpage
};

struct PostScriptJob {
  std::string pjlHeader;   // PJL lines at the start of the stream
  std::string comments;    // header comments, before %%EndComments
  std::string endProlog;   // after the test prolog, before %%EndProlog
  std::string beginSetup;  // after %%BeginSetup
  std::string endSetup;    // before %%EndSetup
  std::vector<PostScriptPage> pages;
};

// The job's bytes as Ghostscript gets them, test prolog included.
std::string LayDscJob(const PostScriptJob& job);

struct GhostscriptRun {
  int exitCode = -1;
  std::string output;  // standard output (the prolog's log among it)
  std::string errors;  // standard error (bbox writes its boxes here)
  std::string problem;  // why the run could not take place; empty when it did

  // The prolog's log lines, without their "QLVTEST " marker, in order.
  std::vector<std::string> Log() const;
  // The log lines that start with the prefix (e.g. "SET /PageSize").
  std::vector<std::string> LogLines(const std::string& prefix) const;
  // The operand stack's depth at the job's end; -1 when not logged.
  int StackDepthAtEnd() const;
  // The %%HiResBoundingBox of each page that the bbox device reported, in
  // order (x0 y0 x1 y1).
  std::vector<std::vector<double>> BoundingBoxes() const;
  // Everything the run printed, output and errors, for failure messages.
  std::string Transcript() const;
};

// A failure of the current test unless the run took place, ended with exit
// code 0 and left the operand stack empty (as the trailer logged it).
void ExpectCleanRun(const GhostscriptRun& run);

// Runs the job's bytes on the device with the extra arguments (e.g.
// "-r20"). The output file of drawing devices is standard output.
GhostscriptRun RunGhostscript(const std::string& jobBytes, const std::string& device,
                              const std::vector<std::string>& extraArguments = {});

}  // namespace testsupport
