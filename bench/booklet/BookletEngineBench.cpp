// The booklet engine on spooled jobs of numbered pages, through real files
// of a temporary machine directory:
//
// - BM_BookletAgainstPsutils: a 1,000-page job re-imposed by the engine
//   against psbook then psnup -2 on the same file (two processes, as a
//   print pipeline would run them); the counter "ratio" is the engine's
//   time over theirs.
// - BM_BookletPerPage: time per page at 1,000, 10,000 and 50,000 pages
//   (the counter "per_page" should stay flat: the work grows linearly), and
//   the engine's peak memory, which holds one position and one size per
//   page and one 4,096-byte block whatever the size of the pages
//   (BM_BookletPerPage/10000/<body bytes> shows it does not grow with the
//   file).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "complugins/booklet/BookletEngine.h"
#include "tests/support/NumberedPageJob.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The platform's files and heap, with the peak of the bytes the engine
// holds allocated at once.
class PeakCountingFiles final : public BookletFileAccess {
 public:
  HANDLE OpenInput(LPCWSTR path) override { return m_files.OpenInput(path); }
  HANDLE CreateOutput(LPCWSTR path) override { return m_files.CreateOutput(path); }
  bool Read(HANDLE file, void* buffer, DWORD size, DWORD& got) override {
    return m_files.Read(file, buffer, size, got);
  }
  bool Write(HANDLE file, const void* bytes, DWORD size, DWORD& written) override {
    return m_files.Write(file, bytes, size, written);
  }
  bool Seek(HANDLE file, LONGLONG position) override { return m_files.Seek(file, position); }
  bool SeekToEnd(HANDLE file) override { return m_files.SeekToEnd(file); }
  bool Tell(HANDLE file, LONGLONG& position) override { return m_files.Tell(file, position); }
  void Close(HANDLE file) override { m_files.Close(file); }
  void* Allocate(std::size_t bytes) override {
    void* block = m_files.Allocate(bytes);
    if (block != nullptr) {
      m_sizes[block] = bytes;
      m_held += bytes;
      m_peak = std::max(m_peak, m_held);
    }
    return block;
  }
  void Release(void* block) override {
    const auto found = m_sizes.find(block);
    if (found != m_sizes.end()) {
      m_held -= found->second;
      m_sizes.erase(found);
    }
    m_files.Release(block);
  }
  std::size_t Peak() const { return m_peak; }

 private:
  BookletFileAccess& m_files = PlatformBookletFileAccess();
  std::map<void*, std::size_t> m_sizes;
  std::size_t m_held = 0;
  std::size_t m_peak = 0;
};

// A spooled job of numbered pages in a machine directory of its own; each
// page carries `bodyBytes` more bytes of drawing (a comment-free path).
class SpooledBookletJob {
 public:
  SpooledBookletJob(int pages, int bodyBytes) : m_pages(pages) {
    testsupport::NumberedPageJobShape shape;
    shape.pages = pages;
    std::string body;
    while (static_cast<int>(body.size()) < bodyBytes) body += "0 0 moveto 10 10 lineto\n";
    shape.pageSetup = body;
    const std::string job = testsupport::NumberedPageJob(shape);
    m_fileBytes = job.size();
    m_folder.WriteFile("job.ps", job);
    m_input = m_folder.WindowsPath("job.ps");
    m_output = m_folder.WindowsPath("imposed.ps");
  }

  // One run of the engine in booklet mode; false when it fails.
  bool Impose(BookletFileAccess& files) {
    BookletJobRecord record{};
    record.procsetResourceId = 106;
    record.inputPath = m_input.c_str();
    record.outputPath = m_output.c_str();
    record.duplexMode = 2;
    record.isBooklet = TRUE;
    record.copies = 1;
    record.sheetWidth = 792;
    record.sheetHeight = 1224;
    record.pageletsPerSide = 2;
    return xProcessBookletJob(&record, files) == m_pages;
  }

  // psbook then psnup -2 over the same file; false when either fails.
  bool Psutils() {
    const std::string input = m_folder.Path("job.ps").string();
    const std::string booklet = m_folder.Path("psbook.ps").string();
    const std::string nup = m_folder.Path("psnup.ps").string();
    return testsupport::RunTool("psbook", {"-q", input, booklet}).Succeeded() &&
           testsupport::RunTool("psnup", {"-q", "-2", booklet, nup}).Succeeded();
  }

  std::size_t FileBytes() const { return m_fileBytes; }

 private:
  int m_pages;
  std::size_t m_fileBytes = 0;
  testsupport::TempMachineDirectory m_folder;
  std::u16string m_input;
  std::u16string m_output;
};

double SecondsOf(const std::function<bool()>& work, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = work() && ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BookletAgainstPsutils(benchmark::State& state) {
  SpooledBookletJob job(1000, 0);
  double engine = 0;
  double psutils = 0;
  bool ok = true;
  for (auto _ : state) {
    engine += SecondsOf([&] { return job.Impose(PlatformBookletFileAccess()); }, ok);
    psutils += SecondsOf([&] { return job.Psutils(); }, ok);
  }
  if (!ok) state.SkipWithError("the engine or psbook/psnup failed");
  const double runs = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine / runs * 1000;
  state.counters["psutils_ms"] = psutils / runs * 1000;
  state.counters["ratio"] = psutils > 0 ? engine / psutils : 0;
}
BENCHMARK(BM_BookletAgainstPsutils)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BookletPerPage(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  SpooledBookletJob job(pages, static_cast<int>(state.range(1)));
  PeakCountingFiles files;
  for (auto _ : state) {
    if (!job.Impose(files)) {
      state.SkipWithError("the engine failed");
      break;
    }
  }
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["peak_bytes"] = static_cast<double>(files.Peak());
  state.counters["file_bytes"] = static_cast<double>(job.FileBytes());
}
BENCHMARK(BM_BookletPerPage)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({10000, 2000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
