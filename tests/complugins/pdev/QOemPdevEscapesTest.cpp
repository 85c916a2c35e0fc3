// The four private escapes over every argument shape: each row checks the
// answer, the output buffer's bytes afterwards and exactly what was stored.
// Buffers are allocated at their stated size, so the sanitizer build catches
// any access beyond them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "complugins/pdev/QOemPdevEscapeCodes.h"
#include "tests/complugins/pdev/RecordingPdev.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ReportRecorder.h"

namespace {

using testsupport::DwordBytes;
using Stores = std::vector<std::pair<LONG, ByteBuffer>>;

// Sends HandleOemEscape a table of argument shapes and compares the answer, the output bytes and
// the recorded stores with each row. Case builds a row with its true buffer sizes, and two rows
// then get a size by hand to pair a null pointer with a length. Each row runs on a new
// RecordingPdev that holds one known item and whose record is cleared before the call. Two more
// tests tell a refused id from malformed input by what is reported, and take one item through
// persist, size query and retrieval.
constexpr ULONG kDone = QLV_ESC_ANSWER_DONE;
constexpr ULONG kFailed = QLV_ESC_ANSWER_FAILED;
// Neither zero nor part of an expected answer, so an output left alone (still 0xAB) can be told
// from one that was cleared or written.
constexpr BYTE kFill = 0xAB;
// The item the table's store holds before each call: "abc" as text.
constexpr LONG kStoredId = QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE;

// first is taken by value, so the caller's vector stays as it was and calls can be nested.
std::vector<BYTE> Join(std::vector<BYTE> first, const std::vector<BYTE>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The persist escape's input: item id, declared length, payload.
std::vector<BYTE> PersistInput(LONG id, DWORD declared, const std::vector<BYTE>& payload) {
  // The cast keeps the bits, so id -1 goes in as four bytes of 0xFF. The declared length is not
  // derived from the payload, which lets a row state a length that does not match.
  return Join(Join(DwordBytes(static_cast<DWORD>(id)), DwordBytes(declared)), payload);
}

std::vector<BYTE> Filled(std::size_t size) { return std::vector<BYTE>(size, kFill); }

ByteBuffer Buffer(const std::vector<BYTE>& bytes) {
  return ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Eight bytes: three 16-bit units and the terminating zero. The rows that persist or retrieve this
// text rely on that size.
const std::vector<BYTE> kAbc = testsupport::WideTextBytes(u"abc");

// One call and its expected effects. The output vector serves twice: it holds the fill before the
// call and is the very buffer the escape writes to, so it is compared with outputAfter when the
// call is over.
struct EscapeCase {
  std::string name;
  ULONG code;
  std::optional<std::vector<BYTE>> input;  // nullopt: a null pointer
  ULONG inputSize;                         // the size the caller states
  std::optional<std::vector<BYTE>> output;  // filled with kFill; nullopt: a null pointer
  ULONG outputSize;
  ULONG answer;
  std::vector<BYTE> outputAfter;  // the output's bytes afterwards (when there is one)
  Stores stored;                  // what the call stored, in order
};

EscapeCase Case(std::string name, ULONG code, std::optional<std::vector<BYTE>> input,
                std::optional<std::vector<BYTE>> output, ULONG answer, std::vector<BYTE> outputAfter, Stores stored) {
  // The sizes are taken before the vectors are moved into the row. A missing buffer gets size 0,
  // so a null pointer with a length needs the field set afterwards.
  const ULONG inputSize = input ? static_cast<ULONG>(input->size()) : 0;
  const ULONG outputSize = output ? static_cast<ULONG>(output->size()) : 0;
  return {std::move(name), code,   std::move(input),       inputSize,        std::move(output),
          outputSize,      answer, std::move(outputAfter), std::move(stored)};
}

// Persist needs 12 bytes of input: id, length and at least 4 bytes of payload. That is why 11
// bytes fail although their declared 3 would fit, and why n = 0 still carries four bytes. The
// declared length must fit in what follows the first 8 bytes: 5 with 4 bytes present fails.
// 0xFFFFFFFF must fail too, though 8 + 0xFFFFFFFF wraps to 7 in 32 bits. The output receives 1 or
// the failure answer only when it is exactly 4 bytes; any other size is left alone and does not
// change the answer.
std::vector<EscapeCase> Cases() {
  // The size query wants exactly 4 bytes on both sides and leaves the output alone when it fails.
  // Retrieve treats failures in two ways: with bad input the output keeps its fill, but once the
  // id is readable the output is zeroed, so an absent id or a buffer one byte short leaves zeros
  // and never part of the item. A larger output has zeros after the item: 10 bytes hold the 8 of
  // the text and two zeros. The page count takes the first 4 bytes of its input and ignores the
  // rest.
  std::vector<EscapeCase> cases = {
      // QLV_ESC_PERSIST_DATA
      Case("persist: text item", QLV_ESC_PERSIST_DATA, PersistInput(7, 8, kAbc), Filled(4), kDone, DwordBytes(1),
           {{7, Buffer(kAbc)}}),
      Case("persist: n = 0 stores an empty item", QLV_ESC_PERSIST_DATA, PersistInput(7, 0, {0, 0, 0, 0}), Filled(4),
           kDone, DwordBytes(1), {{7, ByteBuffer()}}),
      Case("persist: n short of the input stores n bytes", QLV_ESC_PERSIST_DATA, PersistInput(33, 2, {1, 2, 3, 4}),
           Filled(4), kDone, DwordBytes(1), {{33, Buffer({1, 2})}}),
      Case("persist: null input", QLV_ESC_PERSIST_DATA, std::nullopt, Filled(4), kFailed, DwordBytes(kFailed), {}),
      Case("persist: input of 11 bytes", QLV_ESC_PERSIST_DATA, PersistInput(7, 3, {1, 2, 3}), Filled(4), kFailed,
           DwordBytes(kFailed), {}),
      Case("persist: declared length beyond the input", QLV_ESC_PERSIST_DATA, PersistInput(7, 5, {1, 2, 3, 4}),
           Filled(4), kFailed, DwordBytes(kFailed), {}),
      Case("persist: n = 0xFFFFFFFF", QLV_ESC_PERSIST_DATA, PersistInput(7, 0xFFFFFFFF, {1, 2, 3, 4}), Filled(4),
           kFailed, DwordBytes(kFailed), {}),
      Case("persist: output of 8 bytes is left alone", QLV_ESC_PERSIST_DATA, PersistInput(7, 4, {1, 2, 3, 4}),
           Filled(8), kDone, Filled(8), {{7, Buffer({1, 2, 3, 4})}}),
      Case("persist: output of 0 bytes is left alone", QLV_ESC_PERSIST_DATA, PersistInput(7, 4, {1, 2, 3, 4}),
           Filled(0), kDone, {}, {{7, Buffer({1, 2, 3, 4})}}),
      Case("persist: no output", QLV_ESC_PERSIST_DATA, PersistInput(7, 4, {1, 2, 3, 4}), std::nullopt, kDone, {},
           {{7, Buffer({1, 2, 3, 4})}}),
      Case("persist: refused short input answers in a 4-byte output", QLV_ESC_PERSIST_DATA, std::vector<BYTE>(4, 0),
           Filled(4), kFailed, DwordBytes(kFailed), {}),

      // QLV_ESC_RETRIEVE_DATA_SIZE
      Case("size: text item", QLV_ESC_RETRIEVE_DATA_SIZE, DwordBytes(kStoredId), Filled(4), kDone, DwordBytes(8), {}),
      Case("size: absent id", QLV_ESC_RETRIEVE_DATA_SIZE, DwordBytes(45), Filled(4), kFailed, Filled(4), {}),
      Case("size: null input", QLV_ESC_RETRIEVE_DATA_SIZE, std::nullopt, Filled(4), kFailed, Filled(4), {}),
      Case("size: input of 5 bytes", QLV_ESC_RETRIEVE_DATA_SIZE, Join(DwordBytes(kStoredId), {0}), Filled(4), kFailed,
           Filled(4), {}),
      Case("size: output of 8 bytes", QLV_ESC_RETRIEVE_DATA_SIZE, DwordBytes(kStoredId), Filled(8), kFailed, Filled(8),
           {}),
      Case("size: output of 0 bytes", QLV_ESC_RETRIEVE_DATA_SIZE, DwordBytes(kStoredId), Filled(0), kFailed, {}, {}),
      Case("size: no output", QLV_ESC_RETRIEVE_DATA_SIZE, DwordBytes(kStoredId), std::nullopt, kFailed, {}, {}),

      // QLV_ESC_RETRIEVE_DATA
      Case("retrieve: output of exactly the item's size", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), Filled(8),
           kDone, kAbc, {}),
      Case("retrieve: output larger than the item", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), Filled(10), kDone,
           Join(kAbc, {0, 0}), {}),
      Case("retrieve: output one byte short", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), Filled(7), kFailed,
           std::vector<BYTE>(7, 0), {}),
      Case("retrieve: absent id", QLV_ESC_RETRIEVE_DATA, DwordBytes(45), Filled(8), kFailed, std::vector<BYTE>(8, 0),
           {}),
      Case("retrieve: output of 4 bytes", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), Filled(4), kFailed,
           std::vector<BYTE>(4, 0), {}),
      Case("retrieve: output of 0 bytes", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), Filled(0), kFailed, {}, {}),
      Case("retrieve: no output", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), std::nullopt, kFailed, {}, {}),
      Case("retrieve: null input", QLV_ESC_RETRIEVE_DATA, std::nullopt, Filled(8), kFailed, Filled(8), {}),
      Case("retrieve: input of 3 bytes", QLV_ESC_RETRIEVE_DATA, std::vector<BYTE>{30, 0, 0}, Filled(8), kFailed,
           Filled(8), {}),

      // QLV_ESC_PERSIST_PAGECOUNT
      Case("page count", QLV_ESC_PERSIST_PAGECOUNT, DwordBytes(12), Filled(4), kDone, DwordBytes(1),
           {{QOEMPDEV_ITEM_PAGE_COUNT, Buffer(DwordBytes(12))}}),
      Case("page count 0xFFFFFFFF", QLV_ESC_PERSIST_PAGECOUNT, DwordBytes(0xFFFFFFFF), Filled(8), kDone, Filled(8),
           {{QOEMPDEV_ITEM_PAGE_COUNT, Buffer(DwordBytes(0xFFFFFFFF))}}),
      Case("page count: input longer than 4 bytes", QLV_ESC_PERSIST_PAGECOUNT, Join(DwordBytes(3), {9}), std::nullopt,
           kDone, {}, {{QOEMPDEV_ITEM_PAGE_COUNT, Buffer(DwordBytes(3))}}),
      Case("page count: null input", QLV_ESC_PERSIST_PAGECOUNT, std::nullopt, Filled(4), kFailed, DwordBytes(kFailed),
           {}),
      Case("page count: input of 3 bytes", QLV_ESC_PERSIST_PAGECOUNT, std::vector<BYTE>{12, 0, 0}, Filled(4), kFailed,
           DwordBytes(kFailed), {}),

      // Not one of the four.
      Case("code 0xF43574AE", 0xF43574AE, DwordBytes(kStoredId), Filled(4), QLV_ESC_ANSWER_NOT_HANDLED, Filled(4), {}),
      Case("code 0xF43574A9", 0xF43574A9, PersistInput(7, 0, {0, 0, 0, 0}), Filled(4), QLV_ESC_ANSWER_NOT_HANDLED,
           Filled(4), {}),
  };

  // A null pointer with a size stated: the size is not believed.
  EscapeCase nullWithSize =
      Case("persist: null input with a stated size", QLV_ESC_PERSIST_DATA, std::nullopt, Filled(4), kFailed,
           DwordBytes(kFailed), {});
  // 16 would be long enough for a valid input, so only the null pointer can make this call fail.
  nullWithSize.inputSize = 16;
  cases.push_back(nullWithSize);
  EscapeCase retrieveNullOutput =
      Case("retrieve: null output with a stated size", QLV_ESC_RETRIEVE_DATA, DwordBytes(kStoredId), std::nullopt,
           kFailed, {}, {});
  // 8 is exactly the size of the stored item, so the size gives no reason to fail and the pointer
  // has to.
  retrieveNullOutput.outputSize = 8;
  cases.push_back(retrieveNullOutput);

  // The ids that steer the job are refused, whatever the payload.
  for (LONG id : {1, 3, 4, 5, 6, 8, 9, 10, 11, 16, 17, 18, 22, 32, 48, 52, 58, 101, 0, -1, 0x7FFFFFFF}) {
    cases.push_back(Case("persist: refused id " + std::to_string(id), QLV_ESC_PERSIST_DATA,
                         PersistInput(id, 4, {1, 0, 0, 0}), Filled(4), kFailed, DwordBytes(kFailed), {}));
  }
  return cases;
}

TEST(QOemPdevEscapes, AnswersOutputAndStoreForEveryArgumentShape) {
  // The reference is not const because the escape writes into the row's own output. The vector
  // that Cases returns lives until the loop ends.
  for (EscapeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    RecordingPdev pdev;
    pdev.SetItem(kStoredId, CQString(u"abc"));
    // The setup store is recorded like any other; without this line it would show up in the
    // comparison of each row.
    pdev.stored.clear();

    BYTE* input = c.input ? c.input->data() : nullptr;
    BYTE* output = c.output ? c.output->data() : nullptr;
    EXPECT_EQ(pdev.HandleOemEscape(nullptr, c.code, c.inputSize, input, c.outputSize, output), c.answer);
    if (c.output) {
      EXPECT_EQ(*c.output, c.outputAfter);
    }
    EXPECT_EQ(pdev.stored, c.stored);
    // The item that was there is untouched by every call.
    ByteBuffer kept;
    ASSERT_TRUE(pdev.GetItem(kStoredId, kept));
    EXPECT_EQ(kept, Buffer(kAbc));
  }
}

TEST(QOemPdevEscapes, ARefusedIdIsTracedByNumberAndBadArgumentsAreReported) {
  testsupport::ReportRecorder recorder;
  QOemPdev pdev;
  // This input is well formed and turned down only for its id, which has to leave a trace with the
  // number but no assertion.
  std::vector<BYTE> refused = PersistInput(QOEMPDEV_ITEM_WATERMARK_SIDE_JOB, 4, {1, 0, 0, 0});
  EXPECT_EQ(pdev.HandleOemEscape(nullptr, QLV_ESC_PERSIST_DATA, static_cast<ULONG>(refused.size()), refused.data(), 0,
                                 nullptr),
            kFailed);
  EXPECT_TRUE(recorder.HasTraceContaining(u"11"));
  EXPECT_TRUE(recorder.AssertionsFrom("QOemPdev::HandleOemEscape").empty());

  // 11 bytes are one short of the smallest persist input. This counts as a caller's mistake and is
  // asserted; since the check above found no assertion, the one counted below comes from this
  // call.
  std::vector<BYTE> shortInput(11, 0);
  EXPECT_EQ(pdev.HandleOemEscape(nullptr, QLV_ESC_PERSIST_DATA, 11, shortInput.data(), 0, nullptr), kFailed);
  EXPECT_EQ(recorder.AssertionsFrom("QOemPdev::HandleOemEscape").size(), 1u);
}

TEST(QOemPdevEscapes, AnItemPersistedIsReadBackInTwoCalls) {
  QOemPdev pdev;
  // The id has to be one that the persist escape accepts, unlike those in the refused list.
  std::vector<BYTE> persist = PersistInput(QOEMPDEV_ITEM_USER_NAME, 8, kAbc);
  ASSERT_EQ(pdev.HandleOemEscape(nullptr, QLV_ESC_PERSIST_DATA, static_cast<ULONG>(persist.size()), persist.data(), 0,
                                 nullptr),
            kDone);
  std::vector<BYTE> id = DwordBytes(QOEMPDEV_ITEM_USER_NAME);
  std::vector<BYTE> size(4);
  ASSERT_EQ(pdev.HandleOemEscape(nullptr, QLV_ESC_RETRIEVE_DATA_SIZE, 4, id.data(), 4, size.data()), kDone);
  // Only the lowest byte of the little-endian size is used. That is enough for these 8 bytes; an
  // item of 256 bytes or more would need all four.
  std::vector<BYTE> value(size[0]);
  ASSERT_EQ(pdev.HandleOemEscape(nullptr, QLV_ESC_RETRIEVE_DATA, 4, id.data(), static_cast<ULONG>(value.size()),
                                 value.data()),
            kDone);
  EXPECT_EQ(value, kAbc);
  CQString text;
  // What the escape persisted is in the same store that GetItem reads, so code inside the driver
  // gets it as text without a conversion of its own.
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_USER_NAME, text));
  EXPECT_EQ(text, CQString(u"abc"));
}

}  // namespace
