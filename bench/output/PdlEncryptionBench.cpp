// The output of a job through PDLEncryption to a file:
//   - pass-through (not encrypted) against a raw WriteFile of the same
//     buffers, at 1, 4, 16 and 64 KiB: the cost of the named mutex and the
//     state per buffer;
//   - an encrypted 16 MiB body in 64 KiB buffers against `openssl enc`
//     encrypting the same body from a file (one process, the same cipher
//     and key derivation).
// Bytes per second are reported; their ratio is the figure of interest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "complugins/output/PdlEncryption.h"
#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "platform/Files.h"
#include "platform/HandleTable.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

// BM_OpensslEnc puts the phrase unquoted into a shell command, so it must hold no blanks or
// characters the shell acts on; a # inside a word starts no comment there.
const std::string PHRASE = "Bench!Phrase#0123456789abcdef";  // 29 characters

// The member machine is constructed before the constructor body runs, so the directory exists when
// the phrase file is written into it.
struct BenchMachine {
  BenchMachine() {
    const auto path = machine.Path(PdlEncryptionPassPhrase::SETTING_PATH);
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteWholeFile(path, PHRASE);
    testsupport::SetFileMode(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // CREATE_ALWAYS empties out.prn, so every iteration starts from an empty file. The caller owns
  // the handle and closes it before the next Open, since share mode 0 admits no second one.
  HANDLE Open() const {
    return CreateFileW(machine.WindowsPath("out.prn").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  }
  testsupport::TempMachineDirectory machine;
};

// Built at the first call and kept until the program ends, so the benchmarks share one directory
// and overwrite the same out.prn.
BenchMachine& Machine() {
  static BenchMachine machine;
  return machine;
}

// 16,777,216 bytes. Each buffer size must divide this, because the loops step by whole buffers and
// the rate is computed from TOTAL: 1 KiB gives 16,384 writes, 64 KiB gives 256.
constexpr std::size_t TOTAL = 16u << 20;

void BM_RawWrite(benchmark::State& state) {
  const std::vector<BYTE> buffer(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    HANDLE file = Machine().Open();
    for (std::size_t done = 0; done < TOTAL; done += buffer.size()) {
      DWORD written = 0;
      WriteFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &written, nullptr);
    }
    CloseHandle(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TOTAL));
}

void BM_PassThrough(benchmark::State& state) {
  const std::vector<BYTE> buffer(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) {
    HANDLE file = Machine().Open();
    PDLEncryption road;
    road.SetPrinterName(CQString(u"Bench Printer"));
    for (std::size_t done = 0; done < TOTAL; done += buffer.size()) {
      DWORD written = 0;
      road.HandleWritePrinter(file, buffer.data(), static_cast<DWORD>(buffer.size()), &written, true);
    }
    // FinishJob is handed the file, so it has to run before CloseHandle; its cost counts as part
    // of the job.
    road.FinishJob(file, true);
    CloseHandle(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TOTAL));
}

// Each iteration is a complete job with a new PDLEncryption. The 41 header bytes go through the
// road first but are left out of the reported bytes, which cover the body alone.
void BM_EncryptedBody(benchmark::State& state) {
  const std::string header = "\x1B%-12345X@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
  const std::vector<BYTE> buffer(64u << 10, 'b');
  for (auto _ : state) {
    HANDLE file = Machine().Open();
    PDLEncryption road;
    road.SetPrinterName(CQString(u"Bench Printer"));
    // Set before the first write, so that the header and the body both pass with encryption
    // switched on.
    road.SetEnabled(true);
    DWORD written = 0;
    road.HandleWritePrinter(file, reinterpret_cast<const BYTE*>(header.data()), static_cast<DWORD>(header.size()),
                            &written, true);
    for (std::size_t done = 0; done < TOTAL; done += buffer.size()) {
      road.HandleWritePrinter(file, buffer.data(), static_cast<DWORD>(buffer.size()), &written, true);
    }
    if (road.FinishJob(file, true) != S_OK) state.SkipWithError("the encrypted road failed");
    CloseHandle(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TOTAL));
}

void BM_OpensslEnc(benchmark::State& state) {
  const auto body = Machine().machine.Path("body.bin");
  // Written ahead of the loop, so creating the input is not timed; the bytes match the body of
  // BM_EncryptedBody.
  testsupport::WriteWholeFile(body, std::string(TOTAL, 'b'));
  const std::string command = "/usr/bin/openssl enc -aes-256-cbc -pbkdf2 -iter 10000 -md sha256 -pass pass:" +
                              PHRASE + " -in '" + body.string() + "' -out '" +
                              Machine().machine.Path("body.enc").string() + "'";
  for (auto _ : state) {
    // The time of an iteration includes starting the shell and openssl, the key derivation and
    // reading the body file.
    if (std::system(command.c_str()) != 0) state.SkipWithError("openssl enc failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TOTAL));
}

}  // namespace

BENCHMARK(BM_RawWrite)->Arg(1 << 10)->Arg(4 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassThrough)->Arg(1 << 10)->Arg(4 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncryptedBody)->Unit(benchmark::kMillisecond)->UseRealTime();
// The work is done in a child process, whose CPU time this process's own clock would miss;
// wall-clock time captures it and keeps the rates comparable.
BENCHMARK(BM_OpensslEnc)->Unit(benchmark::kMillisecond)->UseRealTime();
