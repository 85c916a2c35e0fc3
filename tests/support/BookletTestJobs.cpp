// Spooled PostScript jobs for the booklet engine's tests.
#include "tests/support/BookletTestJobs.h"

namespace testsupport {

// The fragments join in the order a page runs: the save is made inside the page setup, the text is
// drawn, and the restore comes before showpage. Page 3 draws "P3" and differs from the other pages
// in that number only. Each line ends with the job's own line end, so a search for these bytes
// needs the same options that built the job.
std::string BookletTestPageBody(const BookletTestJobOptions& options, unsigned page) {
  const std::string& e = options.lineEnd;
  return "%%BeginPageSetup" + e + "/pagesave save def" + e + "%%EndPageSetup" + e +
         "/Helvetica findfont 72 scalefont setfont 200 360 moveto (P" + std::to_string(page) + ") show" + e +
         "pagesave restore" + e + "showpage" + e;
}

std::string BookletTestJob(const BookletTestJobOptions& options) {
  const std::string& e = options.lineEnd;
  std::string job = "%!PS-Adobe-3.0" + e + "%%Title: booklet test" + e + "%%Pages: " +
                    std::to_string(options.pages) + e + "%%EndComments" + e + "%%BeginProlog" + e +
                    "/drawn 0 def" + e + "%%EndProlog" + e + "%%BeginSetup" + e;
  // One zero is enough to drop the whole feature block: width 612 with height 0 declares no size.
  if (options.width != 0 && options.height != 0) {
    job += "%%BeginFeature: *PageSize Custom" + e + "<< /PageSize [" + std::to_string(options.width) + " " +
           std::to_string(options.height) + "] >> setpagedevice" + e + "%%EndFeature" + e;
  }
  job += "%%EndSetup" + e;
  for (unsigned page = 1; page <= options.pages; ++page) {
    job += "%%Page: " + std::to_string(page) + " " + std::to_string(page) + e;
    job += BookletTestPageBody(options, page);
  }
  // The header has already given the page count, so a job without a trailer still carries it once.
  if (options.trailer) job += "%%Trailer" + e + "%%Pages: " + std::to_string(options.pages) + e;
  job += "%%EOF" + e;
  return job;
}

BookletJobRecord BookletTestRecord(bool booklet) {
  // The empty braces zero each field that is not set below.
  BookletJobRecord record{};
  record.moduleHandle = nullptr;
  record.procsetResourceId = 106;
  record.inputPath = kBookletTestInput;
  record.outputPath = kBookletTestOutput;
  record.duplexMode = 2;
  record.isBooklet = booklet ? TRUE : FALSE;
  record.isZozuzNup = booklet ? FALSE : TRUE;
  record.copies = 1;
  record.useDocumentPageSize = TRUE;
  record.sheetWidth = 612;
  record.sheetHeight = 792;
  record.pageletsPerSide = 2;
  // A booklet gets 1 and 0 here, the 2-up run 2 and 3, in step with the two flags above, which are
  // opposites.
  record.zozuzPageletsPerSide = booklet ? 1 : 2;
  record.zozuzThreshold = booklet ? 0 : 3;
  return record;
}

}  // namespace testsupport
