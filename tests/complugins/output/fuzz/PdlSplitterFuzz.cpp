// The splitter of encrypted job streams over any stream cut into any
// buffers: stray UEL pieces, no header, a header line without line end,
// text after the closing UEL. The cipher is left out (what goes to it is
// recorded as is), so that the checks look at where each byte goes:
//   - with a header line end: every byte leaves once, in order; the header
//     up to that line end and everything from the first UEL after it are
//     clear, the bytes between go to the cipher, in one final stream;
//   - without one: the job fails at its end and no byte leaves at all;
//   - in the body, no more than one buffer plus 8 bytes are held.
//
// An input: one byte seeding the cuts, then the stream.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "complugins/output/PdlEncryptionSplitter.h"
#include "tests/support/fuzz/FuzzTarget.h"

namespace {

struct Out {
  bool cipher;
  BYTE byte;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::string UEL = "\x1B%-12345X";

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  const std::string header = UEL + "@PJL JOB\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
  return {
      "\x01" + header + "%!PS body\n" + UEL + "@PJL EOJ\r\n" + UEL,
      "\x02" + header + "\x1B%-123 stray \x1B%-12345 pieces\x1B" + UEL + "after",
      "\x03" + UEL + "@PJL JOB\r\nno header line",
      "\x04" + UEL + "@PJL ENTER LANGUAGE=POSTSCRIPT",
      "\x05@PJL ENTER LANGUAGE\n" + UEL + UEL + "@PJL ENTER LANGUAGE\n",
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::mt19937 random(data[0]);
  const std::vector<BYTE> stream(data + 1, data + size);
  PdlEncryptionSplitter splitter;
  std::vector<BYTE> held;
  std::vector<Out> out;
  bool failed = false;
  int finals = 0;
  auto run = [&](const PdlSplitPlan& plan) {
    Check(plan.Consumed() <= held.size());
    std::size_t at = 0;
    for (DWORD i = 0; i < plan.clearHead; ++i) out.push_back({false, held[at++]});
    if (plan.clearHead > 0) splitter.EnterBody();
    for (DWORD i = 0; i < plan.encryptCount; ++i) out.push_back({true, held[at++]});
    for (DWORD i = 0; i < plan.clearTail; ++i) out.push_back({false, held[at++]});
    if (plan.fFinal) ++finals;
    held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(at));
    splitter.Commit(plan);
  };
  std::size_t at = 0;
  while (at < stream.size() && !failed) {
    const std::size_t piece = std::min<std::size_t>(stream.size() - at, random() % 24);
    held.insert(held.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                stream.begin() + static_cast<std::ptrdiff_t>(at + piece));
    at += piece;
    const PdlSplitPlan plan = splitter.Plan(held.data(), static_cast<DWORD>(held.size()), false);
    if (plan.fHeaderFailed) {
      failed = true;
      break;
    }
    run(plan);
    if (splitter.Phase() == PdlStreamPhase::Body) Check(held.size() <= piece + 8);
  }
  if (!failed) {
    const PdlSplitPlan plan = splitter.Plan(held.data(), static_cast<DWORD>(held.size()), true);
    if (plan.fHeaderFailed) {
      failed = true;
    } else {
      run(plan);
      Check(held.empty());
    }
  }

  const std::string text(stream.begin(), stream.end());
  const std::size_t line = text.find("@PJL ENTER LANGUAGE");
  const std::size_t lineEnd = line == std::string::npos ? std::string::npos : text.find('\n', line);
  if (lineEnd == std::string::npos) {
    // No header end: nothing may leave (a stream of nothing is no job).
    Check(failed || stream.empty());
    Check(out.empty());
    return 0;
  }
  Check(!failed);
  Check(out.size() == stream.size());
  const std::size_t bodyStart = lineEnd + 1;
  const std::size_t uel = text.find(UEL, bodyStart);
  const std::size_t bodyEnd = uel == std::string::npos ? stream.size() : uel;
  for (std::size_t i = 0; i < out.size(); ++i) {
    Check(out[i].byte == stream[i]);
    Check(out[i].cipher == (i >= bodyStart && i < bodyEnd));
  }
  Check(finals == 1);
  return 0;
}
