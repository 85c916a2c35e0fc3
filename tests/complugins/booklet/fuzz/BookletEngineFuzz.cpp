// Any bytes as the spooled job, through both passes of the booklet engine:
// the first two bytes choose the record's flags (booklet or eco 2-up,
// duplex, direction, collation, creep, rotation, the document's size, the
// size of each read), the rest is the job. Every run must end, close every
// file, release every block and leave the input as it was; the sanitizer
// configuration turns a bad access into a failure.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "complugins/booklet/BookletEngine.h"
#include "tests/support/BookletTestFiles.h"
#include "tests/support/BookletTestJobs.h"
#include "tests/support/fuzz/FuzzTarget.h"

std::vector<std::string> FuzzSeedInputs() {
  std::vector<std::string> seeds;
  for (const unsigned pages : {1U, 4U, 5U, 12U}) {
    testsupport::BookletTestJobOptions options;
    options.pages = pages;
    options.lineEnd = pages % 2 == 0 ? "\r\n" : "\n";
    const std::string job = testsupport::BookletTestJob(options);
    seeds.push_back(std::string("\x01\x00", 2) + job);
    seeds.push_back(std::string("\x9e\x35", 2) + job);
  }
  seeds.push_back(std::string("\x03\x01", 2) +
                  "%!PS-Adobe-3.0 QLV Separator File End Job Begin\r\n%!PS-Adobe-3.0\r\n"
                  "%%OID_ATT_CONTENT_ORIENTATION OID_VAL_CONTENT_ORIENTATION_PORTRAIT;\r\n"
                  "%%ViewingOrientation: 0 -1 1 0\r\n%%BeginProlog\r\n%%EndProlog\r\n%%Page: 1 1\r\n"
                  "%%BeginPageSetup\r\n%%EndPageSetup\r\n%%BeginDocument: x\r\n%!PS-Adobe-3.0\r\n%%BeginProlog\r\n"
                  "%%BeginSetup\r\n/PageSize [400 500]\r\n%%EndSetup\r\n%%Page: 1 1\r\n%%BeginPageSetup\r\n"
                  "%%EndPageSetup\r\n%%EndDocument\r\n%%Trailer\r\n%%Trailer\r\n%%EOF\r\n");
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned flags = data[0] | (static_cast<unsigned>(data[1]) << 8);
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);

  testsupport::MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = input;
  const bool booklet = (flags & 0x1) != 0;
  BookletJobRecord record = testsupport::BookletTestRecord(booklet);
  record.duplexMode = 1 + ((flags >> 1) & 0x3);
  record.rightToLeft = (flags >> 3) & 0x1;
  record.driverCollates = (flags >> 4) & 0x1;
  record.copies = (flags >> 5) & 0x3;
  record.useDocumentPageSize = (flags >> 7) & 0x1;
  record.creepPerSheet = ((flags >> 8) & 0x3) * 7;
  record.flipRotation = (flags >> 10) & 0x1;
  record.rotate180 = (flags >> 11) & 0x1;
  record.zozuzThreshold = static_cast<LONG>((flags >> 12) & 0x3);
  files.LimitReadBytes((flags >> 14) == 0 ? 0 : 1U << (3 * (flags >> 14)));

  const LONG result = xProcessBookletJob(&record, files);
  if (files.OpenHandles() != 0 || files.LiveBlocks() != 0) std::abort();
  if (files.files[testsupport::kBookletTestInput] != input) std::abort();
  if (result > 0 && files.files.count(testsupport::kBookletTestOutput) == 0) std::abort();
  return 0;
}
