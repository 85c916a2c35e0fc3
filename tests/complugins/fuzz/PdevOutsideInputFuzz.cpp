// What outside callers hand the per-PDEV state: the private escapes with
// any code, sizes and bytes, and client job data lists of any text. Every
// input must be handled within the buffers it gives, and nothing may be
// stored under an id that outside callers may not set (the page-count
// escape's item 48 on its own path apart).
//
// The first byte chooses the road. Escape road: byte 1 picks the code
// (0xF43574A9 to 0xF43574AF), byte 2 the null pointers (bit 0 input, bit 1
// output), byte 3 the output size; the rest is the input, in a buffer of
// exactly its size. List road: every further byte is one character of the
// parameter list, which is attached to a spooled job and copied into a
// fresh state as the first page does.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "complugins/clientjobdata/ClientJobDataVerticalFeature.h"
#include "complugins/pdev/QOemPdevEscapeCodes.h"
#include "platform/Spooler.h"
#include "tests/complugins/pdev/RecordingPdev.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/fuzz/FuzzTarget.h"

namespace {

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

// A printer with one spooled job in a machine directory of the run's own,
// made at the first list input.
struct SpooledJob {
  SpooledJob() {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    if (!OpenPrinterW(kPrinter, &hPrinter, nullptr)) std::abort();
    std::u16string document = u"fuzz";
    DOC_INFO_1W info{document.data(), nullptr, nullptr};
    jobId = StartDocPrinterW(hPrinter, 1, reinterpret_cast<LPBYTE>(&info));
    if (jobId == 0) std::abort();
  }
  testsupport::TempMachineDirectory machine;
  HANDLE hPrinter = nullptr;
  DWORD jobId = 0;
};

SpooledJob& Job() {
  static SpooledJob job;
  return job;
}

// Aborts when anything was stored that the caller may not set.
void CheckStores(const RecordingPdev& pdev, bool fPageCountEscape) {
  for (const auto& [id, value] : pdev.stored) {
    const bool pageCount = fPageCountEscape && id == QOEMPDEV_ITEM_PAGE_COUNT && value.size() == 4;
    if (!IsItemSettableFromOutside(id) && !pageCount) std::abort();
  }
}

void RunEscape(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const ULONG code = 0xF43574A9 + data[0] % 7;
  const bool nullInput = (data[1] & 1) != 0;
  const bool nullOutput = (data[1] & 2) != 0;
  std::vector<BYTE> input(data + 3, data + size);
  std::vector<BYTE> output(data[2], 0xCD);
  RecordingPdev pdev;
  pdev.SetItem(QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE, CQString(u"abc"));
  pdev.stored.clear();
  const ULONG answer =
      pdev.HandleOemEscape(nullptr, code, static_cast<ULONG>(input.size()), nullInput ? nullptr : input.data(),
                           static_cast<ULONG>(output.size()), nullOutput ? nullptr : output.data());
  if (answer != QLV_ESC_ANSWER_DONE && answer != QLV_ESC_ANSWER_FAILED && answer != QLV_ESC_ANSWER_NOT_HANDLED) {
    std::abort();
  }
  if (answer != QLV_ESC_ANSWER_DONE && !pdev.stored.empty()) std::abort();
  CheckStores(pdev, code == QLV_ESC_PERSIST_PAGECOUNT);
}

void RunParameterList(const std::uint8_t* data, std::size_t size) {
  std::u16string list(data, data + size);
  SpooledJob& job = Job();
  if (platform::SetClientJobData(job.hPrinter, job.jobId, list) != ERROR_SUCCESS) std::abort();
  ClientJobDataVerticalFeature reader(job.hPrinter, job.jobId);
  if (reader.GetParameterList().Str() != list) std::abort();
  RecordingPdev pdev;
  const DWORD count = reader.CopyParametersToOemPdev(pdev);
  if (count != pdev.stored.size()) std::abort();
  CheckStores(pdev, false);
  // Every parameter's value can be asked for, whatever its type.
  for (const auto& parameter : ClientJobDataReaderWriter::ParseParameterList(reader.GetParameterList())) {
    LONG number = 0;
    CQString text;
    reader.GetLongFromParameterList(parameter.id, number);
    reader.GetStringFromParameterList(parameter.id, text);
  }
}

std::string Escape(ULONG code, std::uint8_t pointers, std::uint8_t outputSize, const std::string& input) {
  return std::string{0, static_cast<char>(code - 0xF43574A9), static_cast<char>(pointers),
                     static_cast<char>(outputSize)} +
         input;
}

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  using namespace std::string_literals;
  return {
      Escape(QLV_ESC_PERSIST_DATA, 0, 4, "\x07\0\0\0\x08\0\0\0a\0b\0c\0\0\0"s),
      Escape(QLV_ESC_PERSIST_DATA, 0, 4, "\x01\0\0\0\x04\0\0\0\x01\x02\x03\x04"s),
      Escape(QLV_ESC_PERSIST_DATA, 0, 8, "\x1e\0\0\0\xff\xff\xff\xff\0\0\0\0"s),
      Escape(QLV_ESC_RETRIEVE_DATA_SIZE, 0, 4, "\x1e\0\0\0"s),
      Escape(QLV_ESC_RETRIEVE_DATA, 0, 8, "\x1e\0\0\0"s),
      Escape(QLV_ESC_RETRIEVE_DATA, 0, 7, "\x1e\0\0\0"s),
      Escape(QLV_ESC_PERSIST_PAGECOUNT, 0, 4, "\x0c\0\0\0"s),
      "\x01L49=1;S30=abc"s,
      "\x01X7=1;L0=5;;S30"s,
      "\x01L5=1;S6=/tmp/x;L1=9;S45=user;L57=-2147483648;L56=2147483648"s,
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    RunEscape(data + 1, size - 1);
  } else {
    RunParameterList(data + 1, size - 1);
  }
  return 0;
}
