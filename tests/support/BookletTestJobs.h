// Spooled PostScript jobs as the driver writes them, for the booklet
// engine's tests, fuzz seeds and Ghostscript checks: a header, a prolog, a
// document setup that declares the page size, pages that draw and print
// "P<k>", each with its page setup, a trailer. And a job record for the
// engine with the paths of MemoryBookletFiles' usual input and output.
#pragma once

#include <string>

#include "complugins/booklet/BookletEngine.h"

namespace testsupport {

struct BookletTestJobOptions {
  unsigned pages = 4;
  std::string lineEnd = "\r\n";
  // The size the document setup declares; 0 declares none.
  unsigned width = 612;
  unsigned height = 792;
  bool trailer = true;
};

std::string BookletTestJob(const BookletTestJobOptions& options);

// The bytes of page `page` as BookletTestJob writes them, from just after
// its "%%Page:" line up to the next page line.
std::string BookletTestPageBody(const BookletTestJobOptions& options, unsigned page);

inline constexpr char16_t kBookletTestInput[] = u"job.ps";
inline constexpr char16_t kBookletTestOutput[] = u"imposed.ps";

// A record for a booklet (or, with `booklet` false, an eco 2-up) run over
// kBookletTestInput into kBookletTestOutput: one copy, duplex, a Letter
// sheet unless the document declares one, no margins, gutter or creep, the
// procedure set 106 of the program itself.
BookletJobRecord BookletTestRecord(bool booklet);

}  // namespace testsupport
