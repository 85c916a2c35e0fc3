/*
 * Builds the job as one string: header comments, a prolog with two procedures, the page size, the
 * pages and the trailer. The shape's code fragments go in unchanged, each followed by a line
 * break.
 */
#include "tests/support/NumberedPageJob.h"

namespace testsupport {

std::string NumberedPageJob(const NumberedPageJobShape& shape) {
  const std::string width = std::to_string(shape.width);
  const std::string height = std::to_string(shape.height);
  // The frame lies 20 points inside each edge: a 612 by 792 page gets a rectangle of 572 by 752 at
  // 20 20.
  std::string job = "%!PS-Adobe-3.0\n%%Title: numbered pages\n%%Pages: " + std::to_string(shape.pages) +
                    "\n%%BoundingBox: 0 0 " + width + " " + height + "\n%%EndComments\n" + shape.beforeProlog +
                    "\n%%BeginProlog\n"
                    "/qlvP { /Helvetica findfont 48 scalefont setfont 100 400 moveto show } bind def\n"
                    "/qlvFrame { 2 setlinewidth 20 20 " + std::to_string(shape.width - 40) + " " +
                    std::to_string(shape.height - 40) + " rectstroke } bind def\n"
                    "%%EndProlog\n%%BeginSetup\n<< /PageSize [" + width + " " + height +
                    "] >> setpagedevice\n%%EndSetup\n";
  for (int k = 1; k <= shape.pages; ++k) {
    const std::string number = std::to_string(k);
    // The save comes before the page setup and is restored after the marks, so definitions made
    // there do not reach the next page.
    job += "%%Page: " + number + " " + number + "\n%%BeginPageSetup\n/qlvPageSave save def\n" + shape.pageSetup +
           "\n%%EndPageSetup\nqlvFrame (P" + number + ") qlvP\nqlvPageSave restore\nshowpage\n";
  }
  return job + "%%Trailer\n" + shape.trailer + "\n%%EOF\n";
}

}  // namespace testsupport
