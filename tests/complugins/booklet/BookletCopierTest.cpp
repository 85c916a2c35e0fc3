// The DSC copier: every byte that is not handed over in a line is written
// once and in order, whatever the line ends, and wherever the block and
// read boundaries fall.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "complugins/booklet/BookletPasses.h"
#include "tests/support/BookletTestFiles.h"
#include "tests/support/BookletTestJobs.h"

namespace {

using testsupport::MemoryBookletFiles;

struct CopyOutcome {
  LONG result = 0;
  std::string output;             // the copier's bytes and every line written back
  std::vector<std::string> lines;  // the lines handed over
  ULONGLONG unaccounted = 0;      // bytes read less bytes written and handed over
};

// Copies `input` line by line, writing each line back as it came.
CopyOutcome Copy(const std::string& input, size_t readChunk) {
  MemoryBookletFiles files;
  files.files[testsupport::kBookletTestInput] = input;
  files.LimitReadBytes(readChunk);
  BookletJobRecord record = testsupport::BookletTestRecord(true);
  record.blockState.block = static_cast<BYTE*>(files.Allocate(BOOKLET_BLOCK_BYTES));
  record.outputFile = files.CreateOutput(testsupport::kBookletTestOutput);
  const HANDLE in = files.OpenInput(testsupport::kBookletTestInput);
  CopyOutcome outcome;
  BOOL reset = TRUE;
  for (size_t guard = 0; guard <= input.size() + 1; ++guard) {
    outcome.result = xWritePdlUntilNextDSC(&record, files, in, reset);
    reset = FALSE;
    if (outcome.result < 1 || record.blockState.endOfInput) break;
    const BookletBlockState& state = record.blockState;
    outcome.lines.emplace_back(state.line, state.lineLength);
    if (state.lineLength > 0) xWriteOutput(files, record.outputFile, state.line, state.lineLength);
  }
  const BookletBlockState& state = record.blockState;
  outcome.unaccounted = state.bytesRead - state.bytesWritten - state.bytesInLines;
  files.Close(in);
  files.Close(record.outputFile);
  files.Release(record.blockState.block);
  outcome.output = files.files[testsupport::kBookletTestOutput];
  return outcome;
}

// The DSC lines of `input` as the copier must see them: a "%" at the start
// of the input or after a CR or LF, up to its first CR or LF (with an LF
// after a CR), when no NUL comes first and the line fits in 256 bytes.
std::vector<std::string> ExpectedLines(const std::string& input) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < input.size()) {
    const bool lineStart = at == 0 || input[at - 1] == '\r' || input[at - 1] == '\n';
    if (!lineStart || input[at] != '%') {
      ++at;
      continue;
    }
    const size_t end = input.find_first_of(std::string("\r\n\0", 3), at);
    if (end == std::string::npos || input[end] == '\0' || end - at + 1 > BOOKLET_DSC_LINE_BYTES) {
      ++at;
      continue;
    }
    size_t length = end - at + 1;
    if (input[end] == '\r' && end + 1 < input.size() && input[end + 1] == '\n' && length < BOOKLET_DSC_LINE_BYTES) {
      ++length;
    }
    lines.push_back(input.substr(at, length));
    at += length;
  }
  return lines;
}

// A random piece of a spooled file: comment lines, data, binary bytes.
std::string RandomPiece(std::mt19937& random) {
  static const char* const kEnds[] = {"\r", "\n", "\r\n", ""};
  const std::string end = kEnds[random() % 4];
  switch (random() % 6) {
    case 0: {
      // A comment line whose length with its end is 255, 256 or 257 bytes.
      const size_t total = 255 + random() % 3;
      const size_t body = total > end.size() + 2 ? total - end.size() - 2 : 0;
      return "%%" + std::string(body, 'c') + end;
    }
    case 1: {
      std::string line = "%%Page: 1 1";
      if (random() % 3 == 0) line.insert(random() % line.size() + 1, 1, '\0');
      return line + end;
    }
    case 2:
      return "data % not a comment" + end;
    case 3: {
      std::string bytes(random() % 64, '\0');
      for (char& c : bytes) c = static_cast<char>(random() % 256);
      return bytes;
    }
    case 4:
      return "%" + end;
    default:
      return std::string(random() % 5000, 'd') + end;
  }
}

TEST(BookletCopier, EveryByteOnceAndInOrder) {
  std::mt19937 random(20231);
  for (int round = 0; round < 150; ++round) {
    std::string input;
    const int pieces = 1 + static_cast<int>(random() % 40);
    for (int piece = 0; piece < pieces; ++piece) input += RandomPiece(random);
    const size_t chunk = round % 3 == 0 ? 0 : 1 + random() % BOOKLET_BLOCK_BYTES;
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << input.size() << " bytes, reads of " << chunk);
    const CopyOutcome outcome = Copy(input, chunk);
    ASSERT_EQ(outcome.result, 1);
    ASSERT_EQ(outcome.output, input);
    EXPECT_EQ(outcome.lines, ExpectedLines(input));
    EXPECT_EQ(outcome.unaccounted, 0U);
  }
}

TEST(BookletCopier, LinesAcrossEveryBlockBoundaryPosition) {
  // A page line and a long comment, moved byte by byte across the end of
  // the first block.
  for (size_t lead = BOOKLET_BLOCK_BYTES - 260; lead <= BOOKLET_BLOCK_BYTES + 2; ++lead) {
    for (const char* end : {"\r\n", "\r", "\n"}) {
      const std::string input = std::string(lead - 1, 'x') + "\r%%Page: 2 2" + end + "%%" + std::string(252, 'y') +
                                end + "tail";
      const CopyOutcome outcome = Copy(input, 0);
      ASSERT_EQ(outcome.output, input) << lead;
      ASSERT_EQ(outcome.lines, ExpectedLines(input)) << lead;
      ASSERT_EQ(outcome.unaccounted, 0U);
    }
  }
}

TEST(BookletCopier, LineLengthLimit) {
  struct Case {
    size_t total;  // bytes of the line with its end
    const char* end;
    std::vector<size_t> lineLengths;
  };
  const Case cases[] = {
      {255, "\n", {255}},
      {256, "\n", {256}},
      {257, "\n", {}},
      {256, "\r\n", {256}},
      // The CR is the 256th byte: the LF after it stays data.
      {257, "\r\n", {256}},
      {258, "\r\n", {}},
  };
  for (const Case& c : cases) {
    const std::string end = c.end;
    const std::string line = "%%" + std::string(c.total - 2 - end.size(), 'L') + end;
    const CopyOutcome outcome = Copy(line + "%%EOF\n", 0);
    ASSERT_EQ(outcome.output, line + "%%EOF\n");
    std::vector<size_t> lengths;
    for (const std::string& handed : outcome.lines) {
      if (handed != "%%EOF\n") lengths.push_back(handed.size());
    }
    EXPECT_EQ(lengths, c.lineLengths) << c.total << " bytes";
  }
}

TEST(BookletCopier, InputEndingInsideALine) {
  for (const std::string& input : {std::string("%%Trailer"), std::string("x\n%%EO"), std::string("%%EOF\r")}) {
    const CopyOutcome outcome = Copy(input, 0);
    EXPECT_EQ(outcome.output, input);
    EXPECT_EQ(outcome.lines, ExpectedLines(input));
  }
}

}  // namespace
