/*
 * Sends PostScript jobs through PDLEncryption in buffers of many sizes and checks that the PJL
 * header and trailer come out in the clear and the body between them as ciphertext that decrypts
 * to the original. The fixture writes the pass phrase setting and opens a target file; a test then
 * makes a state, sends its buffers in order and, where bytes may still be held, finishes the job
 * before reading the file back. The body is cut out by the known lengths of header and trailer.
 * The last test repeats this on a spooler that can fail.
 */
#include "complugins/output/PdlEncryption.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HandleTable.h"
#include "platform/MachineDirectory.h"
#include "platform/SpoolerFailures.h"
#include "tests/support/HeldNamedMutex.h"
#include "tests/support/OpensslDecrypt.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SpooledTestJob.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

using Bytes = std::vector<BYTE>;

// The length is part of the rule: cases below with one character fewer or more are refused.
const std::string PHRASE = "Q7#kd!x9Lr2@Wm5^Zp8&Tc3*Hv6$J";  // 29 printable characters, the test's own
// Nine bytes, so an unfinished one at the end of a buffer is at most eight bytes long. HEADER and
// TRAILER are built from it and have to stay below it, since these constants are initialised in
// order.
const std::string UEL = "\x1B%-12345X";
// The body starts right after the line end of the ENTER LANGUAGE line, so HEADER.size() is the
// offset at which the tests expect ciphertext to begin.
const std::string HEADER = UEL + "@PJL JOB NAME=\"test\"\r\n@PJL SET COPIES=1\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
const std::string TRAILER = UEL + "@PJL EOJ\r\n" + UEL;

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A body with the pieces that could fool a splitter: stray ESC bytes,
// beginnings of a UEL, and the header line again; never a whole UEL (no
// "X" at all).
Bytes MakeBody(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string body = "%!PS-Adobe-3.0\n%%Title: (\x1B%-1234 not a UEL)\n@PJL ENTER LANGUAGE=POSTSCRIPT\n";
  // The size is a lower limit: a size of 0 still gives the opening text, and the last piece can
  // run up to 7 bytes over.
  while (body.size() < size) {
    switch (random() % 6) {
      case 0:
        // Takes 1 to 8 of the nine bytes, so the closing X is always left off.
        body += UEL.substr(0, 1 + random() % 8);
        break;
      case 1:
        body += '\x1B';
        break;
      default: {
        // Gives the characters from the blank up to y. An X among them is turned into x, because
        // after a piece like the one above it could complete a real UEL.
        const char c = static_cast<char>(' ' + random() % 90);
        body += c == 'X' ? 'x' : c;
      }
    }
  }
  return ToBytes(body);
}

class PdlEncryptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The line end after the phrase is deliberate: the setting is accepted with it, and the
    // spooler test at the end writes the phrase without one.
    WritePassPhrase(PHRASE + "\n", 0600);
    OpenTarget();
  }
  void TearDown() override {
    if (m_hFile != nullptr) CloseHandle(m_hFile);
  }

  void WritePassPhrase(const std::string& content, unsigned mode) {
    const auto path = m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH);
    std::filesystem::create_directories(path.parent_path());
    // Removing the old entry first gives each call a new file, whatever mode the former one had,
    // and replaces a link instead of writing through it.
    std::filesystem::remove(path);
    testsupport::WriteWholeFile(path, content);
    testsupport::SetFileMode(path, static_cast<std::filesystem::perms>(mode));
  }

  void OpenTarget() {
    // The file is opened without sharing, so the old handle is closed first. CREATE_ALWAYS then
    // empties the file, which lets a test call this once per case.
    if (m_hFile != nullptr) CloseHandle(m_hFile);
    m_hFile = CreateFileW(m_machine.WindowsPath("job.prn").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                          nullptr);
    ASSERT_NE(m_hFile, INVALID_HANDLE_VALUE);
  }

  // Reads by path while the handle is still open, so a test can look at the output in the middle
  // of a job.
  Bytes Written() const { return testsupport::ReadFileBytes(m_machine.Path("job.prn")); }

  // A state for the test printer, as the road prepares it.
  static std::unique_ptr<PDLEncryption> NewState(bool enabled) {
    auto state = std::make_unique<PDLEncryption>();
    // The mutex that guards a write is named after the printer, and the test with the held mutex
    // builds its name from this same text.
    state->SetPrinterName(CQString(u"Test Printer"));
    state->SetEnabled(enabled);
    return state;
  }

  // The final true goes with a file handle; the spooler test passes false for a printer handle.
  // Without a count pointer the result goes to a local that is dropped.
  HRESULT Send(PDLEncryption& state, const Bytes& bytes, DWORD* written = nullptr) {
    DWORD count = 0;
    return state.HandleWritePrinter(m_hFile, bytes.data(), static_cast<DWORD>(bytes.size()),
                                    written != nullptr ? written : &count, true);
  }

  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hFile = nullptr;
};

// The positions at which a stream is cut: random ones, and those that
// matter - inside the header line, at its line end, at every offset of the
// closing UEL.
std::vector<std::size_t> CutPoints(std::size_t total, std::size_t headerLine, std::size_t headerEnd,
                                   std::size_t closingUel, std::mt19937& random) {
  // The set sorts the positions and drops equal ones. Repeats that are wanted are therefore added
  // later, to the vector.
  std::set<std::size_t> cuts;
  // Adds 1 up to one less than the line's size, so the cut falls strictly inside the line and the
  // splitter must recognise it across two buffers.
  cuts.insert(headerLine + 1 + random() % (PdlEncryptionSplitter::HEADER_LINE_SIZE - 1));
  // Cuts between CR and LF, so the line end itself arrives in two buffers.
  cuts.insert(headerEnd - 1);
  cuts.insert(headerEnd);
  // The offset runs from 0 to 9: just before the UEL, at one of the eight places inside it, or
  // just after it.
  cuts.insert(closingUel + random() % (UEL.size() + 1));
  const std::size_t more = random() % 12;
  for (std::size_t i = 0; i < more; ++i) cuts.insert(random() % (total + 1));
  std::vector<std::size_t> points(cuts.begin(), cuts.end());
  // Empty buffers (a cut repeated) and 1-byte ones.
  points.push_back(points[random() % points.size()]);
  const std::size_t oneByte = random() % total;
  // Two neighbouring positions give a buffer of exactly one byte once the list is sorted again.
  points.push_back(oneByte);
  points.push_back(oneByte + 1);
  std::sort(points.begin(), points.end());
  return points;
}

TEST_F(PdlEncryptionTest, RandomCutsKeepHeaderAndTrailerClearAndTheBodyDecrypts) {
  std::mt19937 random(20261217);
  const Bytes header = ToBytes(HEADER);
  const Bytes trailer = ToBytes(TRAILER);
  // The switches follow the remainders of the round number. Round 1, for instance, encrypts under
  // a job password, with the salt header and without a reset. Rounds divisible by 4 pass
  // everything through, and being even they also have a reset.
  for (int round = 0; round < 48; ++round) {
    const bool enabled = round % 4 != 0;
    const bool headerSwitch = round % 3 != 0;
    const bool reset = round % 2 == 0;
    const bool jobPassword = round % 5 == 1;
    SCOPED_TRACE("round " + std::to_string(round));
    OpenTarget();
    const Bytes body = MakeBody(random() % 3000, static_cast<unsigned>(round));
    Bytes stream = header;
    stream.insert(stream.end(), body.begin(), body.end());
    stream.insert(stream.end(), trailer.begin(), trailer.end());
    const std::size_t headerLine = HEADER.find("@PJL ENTER LANGUAGE");
    const std::size_t closingUel = header.size() + body.size();
    std::vector<std::size_t> cuts = CutPoints(stream.size(), headerLine, header.size(), closingUel, random);
    // No cut lies beyond the end of the stream, so the list stays sorted and the last buffer takes
    // whatever remains.
    cuts.push_back(stream.size());

    auto state = NewState(enabled);
    if (jobPassword) state->SetPassword(CQString(u"{job-password}"));
    ByteBuffer salt;
    // Without the salt header the file does not carry the salt, so it is fetched now and handed to
    // the decryption later.
    if (!headerSwitch) {
      state->GetSalt(salt);
      state->ClearHeaderFlag();
    }
    // cuts.size() is an index the loop does not reach, which stands for no reset.
    const std::size_t resetAt = reset ? random() % cuts.size() : cuts.size();
    std::size_t at = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      if (i == resetAt) {
        // The new state starts disabled and without a password, so whatever the rest of the job
        // needs must come over from the old one, which is destroyed by the assignment below.
        auto next = NewState(false);
        next->CarryStateFrom(*state);
        state = std::move(next);
      }
      const Bytes buffer(stream.begin() + at, stream.begin() + cuts[i]);
      DWORD written = 12345;
      ASSERT_EQ(Send(*state, buffer, &written), S_OK);
      // Encryption replaces the count with the buffer's size, even if some bytes are still held,
      // while the pass-through adds to it: 100 bytes give 100 in one case and 12445 in the other.
      EXPECT_EQ(written, enabled ? buffer.size() : 12345 + buffer.size());
      if (state->GetPhase() == PdlStreamPhase::Body) {
        // Eight bytes is the longest piece that can still become a UEL, so what waits in the body
        // cannot pile up from buffer to buffer.
        EXPECT_LE(state->GetHeldCount(), buffer.size() + 8);
      }
      at = cuts[i];
    }
    // Has to come before the file is read, so that nothing the state still holds is missing from
    // it.
    ASSERT_EQ(state->FinishJob(m_hFile, true), S_OK);
    const Bytes file = Written();
    if (!enabled) {
      EXPECT_EQ(file, stream);
      continue;
    }
    // Guards the iterator arithmetic below, which would run out of range on a shorter file.
    ASSERT_GE(file.size(), header.size() + trailer.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    // Compared from the back, because the ciphertext is not as long as the body and the trailer's
    // offset from the front is not known beforehand.
    EXPECT_TRUE(std::equal(trailer.rbegin(), trailer.rend(), file.rbegin()));
    const Bytes cipher(file.begin() + header.size(), file.end() - trailer.size());
    // The cipher works in blocks of 16 bytes, and a remainder would mean that the last block was
    // cut off or clear text got in.
    EXPECT_EQ(cipher.size() % 16, 0u);
    const auto clear = testsupport::DecryptInProcess(
        cipher, jobPassword ? "{job-password}" : PHRASE, headerSwitch ? std::nullopt : std::optional(salt.bytes()));
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(*clear, body);
  }
}

TEST_F(PdlEncryptionTest, OpensslDecryptsBodiesCutFromJobFilesInBothFramings) {
  const Bytes body = MakeBody(5000, 7);
  Bytes stream = ToBytes(HEADER);
  stream.insert(stream.end(), body.begin(), body.end());
  const Bytes trailer = ToBytes(TRAILER);
  stream.insert(stream.end(), trailer.begin(), trailer.end());
  for (bool headerSwitch : {true, false}) {
    SCOPED_TRACE(headerSwitch ? "with header" : "without header");
    OpenTarget();
    auto state = NewState(true);
    ByteBuffer salt;
    if (!headerSwitch) {
      state->GetSalt(salt);
      state->ClearHeaderFlag();
    }
    for (std::size_t at = 0; at < stream.size(); at += 1000) {
      ASSERT_EQ(Send(*state, Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + 1000))), S_OK);
    }
    ASSERT_EQ(state->FinishJob(m_hFile, true), S_OK);
    const Bytes file = Written();
    const Bytes cipher(file.begin() + HEADER.size(), file.end() - TRAILER.size());
    if (headerSwitch) {
      // The openssl enc format starts with these eight characters followed by the eight salt
      // bytes. With them the decryption finds the salt itself; without them it is given the salt
      // in hex.
      EXPECT_EQ(std::memcmp(cipher.data(), "Salted__", 8), 0);
    }
    const auto clear = testsupport::OpensslDecrypt(
        cipher, PHRASE, headerSwitch ? std::nullopt : std::optional(testsupport::HexOf(salt.getLpbyte(), 8)));
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(*clear, body);
  }
}

TEST_F(PdlEncryptionTest, BodyTailsWaitOnlyWhileTheyCouldBeginAUel) {
  struct Case {
    const char* name;
    std::string body;
    DWORD held;  // after the buffer
  };
  // The held count covers the tail that could still grow into a UEL. 92 letters and 8 UEL bytes
  // hold 8, but in the broken piece the X stands where a 3 belongs, so nothing waits. The three
  // bytes of abc count as 0 although they do not fill a cipher block.
  const Case cases[] = {
      {"no UEL piece: all encrypted", std::string(100, 'a'), 0},
      {"ESC at the end", std::string(99, 'a') + "\x1B", 1},
      {"eight bytes of a UEL", std::string(92, 'a') + UEL.substr(0, 8), 8},
      {"a broken UEL piece", std::string(90, 'a') + "\x1B%-12X", 0},
      {"few bytes, no UEL piece", "abc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTarget();
    auto state = NewState(true);
    // The header goes in a buffer of its own, so the count checked below comes from the body
    // alone.
    ASSERT_EQ(Send(*state, ToBytes(HEADER)), S_OK);
    ASSERT_EQ(Send(*state, ToBytes(c.body)), S_OK);
    EXPECT_EQ(state->GetHeldCount(), c.held);
  }
  SCOPED_TRACE("a UEL completed by the next buffer ends the body exactly before it");
  OpenTarget();
  auto state = NewState(true);
  // The buffer ends in ESC, percent and minus. These three wait, and the next buffer supplies the
  // other six bytes.
  ASSERT_EQ(Send(*state, ToBytes(HEADER + std::string(92, 'b') + UEL.substr(0, 3))), S_OK);
  ASSERT_EQ(Send(*state, ToBytes(UEL.substr(3) + "@PJL EOJ\r\n")), S_OK);
  EXPECT_EQ(state->GetPhase(), PdlStreamPhase::AfterBody);
  EXPECT_EQ(state->GetHeldCount(), 0u);
  // The job has not been finished here: meeting the closing UEL was enough to complete the
  // ciphertext, which is why it already decrypts.
  const Bytes file = Written();
  const std::string tail = UEL + "@PJL EOJ\r\n";
  ASSERT_GT(file.size(), tail.size());
  EXPECT_EQ(std::string(file.end() - tail.size(), file.end()), tail);
  const auto clear = testsupport::DecryptInProcess(Bytes(file.begin() + HEADER.size(), file.end() - tail.size()),
                                                   PHRASE);
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(*clear, ToBytes(std::string(92, 'b')));
}

TEST_F(PdlEncryptionTest, AfterTheClosingUelEverythingPassesInTheClear) {
  auto state = NewState(true);
  ASSERT_EQ(Send(*state, ToBytes(HEADER + "body" + UEL + "@PJL EOJ\r\n")), S_OK);
  const std::size_t before = Written().size();
  // The text contains a whole UEL on purpose, to show that a later one does not change the phase
  // again.
  const std::string later = "more text \x1B%-12345X and another UEL";
  ASSERT_EQ(Send(*state, ToBytes(later)), S_OK);
  const Bytes file = Written();
  EXPECT_EQ(std::string(file.begin() + before, file.end()), later);
}

TEST_F(PdlEncryptionTest, TheEndOfTheJobEncryptsWhatIsHeld) {
  auto state = NewState(true);
  // A body without closing UEL, ending in what could begin one.
  const std::string body = "body bytes" + UEL.substr(0, 5);
  ASSERT_EQ(Send(*state, ToBytes(HEADER + body)), S_OK);
  // The five bytes are ESC, percent, minus, 1 and 2. With no more input coming they belong to the
  // body, so they must turn up in the decrypted text.
  EXPECT_EQ(state->GetHeldCount(), 5u);
  ASSERT_EQ(state->FinishJob(m_hFile, true), S_OK);
  EXPECT_EQ(state->GetHeldCount(), 0u);
  const Bytes file = Written();
  const auto clear = testsupport::DecryptInProcess(Bytes(file.begin() + HEADER.size(), file.end()), PHRASE);
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(*clear, ToBytes(body));
  // The next job on the same state starts with its header again.
  EXPECT_EQ(state->GetPhase(), PdlStreamPhase::Header);
}

TEST_F(PdlEncryptionTest, AJobWithoutHeaderLineEndFailsAndNothingLeaves) {
  struct Case {
    const char* name;
    std::string stream;
  };
  const Case cases[] = {
      {"no header line", UEL + "@PJL JOB\r\n%!PS body"},
      {"header line without line end", UEL + "@PJL ENTER LANGUAGE=POSTSCRIPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTarget();
    auto state = NewState(true);
    // The buffer is accepted although nothing is written, since the rest of the header could still
    // follow. The failure shows when the job ends.
    ASSERT_EQ(Send(*state, ToBytes(c.stream)), S_OK);
    EXPECT_EQ(state->FinishJob(m_hFile, true), E_FAIL);
    EXPECT_FALSE(state->LastFailure().IsEmpty());
    EXPECT_TRUE(Written().empty());
  }
  SCOPED_TRACE("more than the cap before the header's end");
  OpenTarget();
  auto state = NewState(true);
  // Five chunks of 1 MiB are the most that is sent. The loop stops at the first refusal, so the
  // test asks for a cap below 5 MiB without fixing its exact value.
  const Bytes chunk(1 << 20, 'h');
  HRESULT hr = S_OK;
  for (int i = 0; i < 5 && hr == S_OK; ++i) hr = Send(*state, chunk);
  EXPECT_EQ(hr, E_FAIL);
  // After the failure the collected header bytes are let go and do not stay in memory for the rest
  // of the job.
  EXPECT_EQ(state->GetHeldCount(), 0u);
  // Failed for good: even a header end now writes nothing.
  EXPECT_EQ(Send(*state, ToBytes(HEADER + "body")), E_FAIL);
  EXPECT_TRUE(Written().empty());
}

TEST_F(PdlEncryptionTest, APassPhraseSettingThatIsMissingOrMalformedFailsTheBodyNamingIt) {
  struct Case {
    const char* name;
    std::optional<std::string> content;
    unsigned mode;
  };
  // Each case breaks one rule and keeps the others. The blank replaces a character, so the length
  // is still 29, and the two cases about the mode use the correct phrase.
  const Case cases[] = {
      {"missing", std::nullopt, 0600},
      {"28 characters", PHRASE.substr(1), 0600},
      {"30 characters", PHRASE + "x", 0600},
      {"a blank inside", PHRASE.substr(0, 10) + " " + PHRASE.substr(11), 0600},
      {"readable by others", PHRASE, 0644},
      {"readable by the group", PHRASE, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTarget();
    if (c.content) {
      WritePassPhrase(*c.content, c.mode);
    } else {
      // SetUp has already written a good setting, so the missing case has to take it away.
      std::filesystem::remove(m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH));
    }
    testsupport::ReportRecorder reports;
    auto state = NewState(true);
    DWORD written = 77;
    EXPECT_EQ(Send(*state, ToBytes(HEADER + "secret body bytes"), &written), E_FAIL);
    EXPECT_EQ(written, 77u);
    EXPECT_NE(state->LastFailure().Find(u"PdlEncryptionPassPhrase"), -1);
    // The header went out; no body byte did.
    EXPECT_EQ(Written(), ToBytes(HEADER));
    // Encrypting a job password needs the same setting, and reports the problem through an empty
    // result and the failure text.
    EXPECT_TRUE(state->EncryptJobPassword(CQString(u"{job}")).isEmpty());
    EXPECT_NE(state->LastFailure().Find(u"PdlEncryptionPassPhrase"), -1);
    for (const auto& record : reports.Records()) {
      // The first twelve characters are enough to find the phrase in a message, including the
      // variant with one character added at the end.
      EXPECT_EQ(record.message.Find(CQString(PHRASE.substr(0, 12).c_str())), -1);
    }
  }
  SCOPED_TRACE("a link to a good file");
  OpenTarget();
  WritePassPhrase(PHRASE, 0600);
  const auto path = m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH);
  // The content and mode behind the link are both good, so the link itself is what gets the
  // setting refused.
  std::filesystem::rename(path, m_machine.Path("settings/real"));
  std::filesystem::create_symlink(m_machine.Path("settings/real"), path);
  auto state = NewState(true);
  EXPECT_EQ(Send(*state, ToBytes(HEADER + "body")), E_FAIL);
  EXPECT_EQ(Written(), ToBytes(HEADER));
}

TEST_F(PdlEncryptionTest, PassThroughAndBypassWriteEveryByteUnchanged) {
  const Bytes stream = ToBytes(HEADER + "body" + TRAILER);
  for (bool bypass : {false, true}) {
    SCOPED_TRACE(bypass ? "bypass" : "not enabled");
    OpenTarget();
    // Here bypass also serves as the enabled switch, so the second round has encryption on and
    // shows that the bypass wins over it.
    auto state = NewState(bypass);
    state->SetBypass(bypass);
    DWORD written = 3;
    ASSERT_EQ(Send(*state, stream, &written), S_OK);
    // The count is added to and not replaced, which the starting value of 3 makes visible.
    EXPECT_EQ(written, 3 + stream.size());
    EXPECT_EQ(state->FinishJob(m_hFile, true), S_OK);
    EXPECT_EQ(Written(), stream);
  }
}

TEST_F(PdlEncryptionTest, AFailedWriteIsTheResultAndTheCountStays) {
  // Both roads are tried because they treat the count differently on success; on failure each has
  // to leave the 5 as it was.
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "encrypted" : "pass-through");
    auto state = NewState(enabled);
    DWORD written = 5;
    const Bytes stream = ToBytes(HEADER + "body");
    // A handle that was closed: the sink refuses every write.
    HANDLE closed = CreateFileW(m_machine.WindowsPath("closed.prn").c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
    CloseHandle(closed);
    EXPECT_EQ(state->HandleWritePrinter(closed, stream.data(), static_cast<DWORD>(stream.size()), &written, true),
              E_FAIL);
    EXPECT_EQ(written, 5u);
  }
}

TEST_F(PdlEncryptionTest, AMutexHeldElsewhereFailsTheCallWithNothingWritten) {
  platform::ManualClock clock;
  platform::ScopedClockOverride useClock(clock);
  testsupport::HeldNamedMutex holder(
      QelvoUtilities::GetUniqueMutexName(CQString(u"Test Printer"), PDLEncryption::MUTEX_USE));
  testsupport::ReportRecorder reports;
  // Encryption is off, yet the call still fails: the pass-through needs the mutex as well.
  auto state = NewState(false);
  DWORD written = 9;
  const Bytes bytes = ToBytes("anything");
  EXPECT_EQ(Send(*state, bytes, &written), E_FAIL);
  EXPECT_EQ(written, 9u);
  EXPECT_FALSE(reports.Assertions().empty());
  holder.Release();
  EXPECT_TRUE(Written().empty());
  // The same state works once the mutex is free, so this failure is not remembered, unlike the one
  // for an overlong header.
  EXPECT_EQ(Send(*state, bytes, &written), S_OK);
}

TEST_F(PdlEncryptionTest, TicketSecretsDecryptUnderThePassPhrase) {
  ByteBuffer jobPassword;
  ASSERT_TRUE(PDLEncryption::GenerateJobPassword(jobPassword));
  // 78 bytes are 39 two-byte characters: the 38 of the text and one more that the string's length
  // does not count.
  ASSERT_EQ(jobPassword.size(), 78u);
  const CQString text = jobPassword.getAsStringValue();
  ASSERT_EQ(text.GetLength(), 38);
  EXPECT_EQ(text[0], u'{');
  EXPECT_EQ(text[37], u'}');

  // The state starts disabled, so the check after the call shows that encrypting a job password
  // switches encryption on.
  auto state = NewState(false);
  const ByteBuffer encrypted = state->EncryptJobPassword(text);
  EXPECT_TRUE(state->IsEnabled());
  // No salt is passed, so the result must carry its own. The decrypted text is UTF-8, although the
  // password was handed over as a two-byte string.
  const auto clear = testsupport::OpensslDecrypt(encrypted.bytes(), PHRASE);
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(std::string(clear->begin(), clear->end()), text.ToUtf8());
}

TEST_F(PdlEncryptionTest, ResetCarriesTheHeaderFlagAndSharesHeldBytes) {
  auto old = NewState(true);
  ByteBuffer salt;
  old->GetSalt(salt);
  old->ClearHeaderFlag();
  old->SetPassword(CQString(u"passcode"));
  // Leaves ESC, percent, minus and 1 waiting, so the reset happens while bytes are still held.
  ASSERT_EQ(Send(*old, ToBytes(HEADER + "first" + UEL.substr(0, 4))), S_OK);
  auto next = std::make_unique<PDLEncryption>();
  next->CarryStateFrom(*old);
  EXPECT_FALSE(next->GetHeaderFlag());
  EXPECT_TRUE(next->IsEnabled());
  EXPECT_TRUE(next->HasJobPassword());
  EXPECT_EQ(next->GetHeldCount(), 4u);
  // The old state goes away before the new one continues, so the four held bytes must outlive it.
  old.reset();
  // The held four bytes followed by the word more are not a UEL, so they go back into the body
  // ahead of it: 5 + 4 + 4 = 13 bytes, decrypted as one text although two states wrote it.
  ASSERT_EQ(Send(*next, ToBytes("more" + TRAILER)), S_OK);
  const Bytes file = Written();
  const auto clear = testsupport::DecryptInProcess(Bytes(file.begin() + HEADER.size(), file.end() - TRAILER.size()),
                                                   "passcode", salt.bytes());
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(std::string(clear->begin(), clear->end()), "first" + UEL.substr(0, 4) + "more");
}

}  // namespace

namespace {

// The spooler as the sink: one printer whose WritePrinter fails or writes
// short as the case asks.
TEST(PdlEncryptionSpooler, ShortWritesAreRetriedAndAFailingSpoolerIsTheResult) {
  struct Case {
    const char* name;
    platform::SpoolerFailureSettings failures;
    HRESULT result;
  };
  platform::SpoolerFailureSettings shortWrites;
  shortWrites.shortWriteLimit = 7;
  platform::SpoolerFailureSettings fault;
  fault.writeFault = true;
  platform::SpoolerFailureSettings faultLater;
  // Puts the fault 20 bytes past the clear header, inside the ciphertext of the 100-byte body.
  faultLater.writeFaultAfterBytes = static_cast<DWORD>(HEADER.size() + 20);
  const Case cases[] = {
      {"a spooler that takes everything", {}, S_OK},
      {"a spooler that writes short", shortWrites, S_OK},
      {"a spooler that refuses", fault, E_FAIL},
      {"a spooler that fails within the body", faultLater, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This test has no fixture, so each case sets up its own directory, pass phrase and printer,
    // and starts with an empty spooler.
    testsupport::TempMachineDirectory machine;
    const auto phrase = machine.Path(PdlEncryptionPassPhrase::SETTING_PATH);
    std::filesystem::create_directories(phrase.parent_path());
    testsupport::WriteWholeFile(phrase, PHRASE);
    testsupport::SetFileMode(phrase, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Spool Printer"));
    platform::SpoolerFailures::Set(u"Spool Printer", c.failures);
    // Kept outside the inner block, because the spool file is looked up by this number after the
    // job has been closed.
    DWORD jobId = 0;
    {
      testsupport::SpooledTestJob job(u"Spool Printer");
      jobId = job.Id();
      PDLEncryption state;
      state.SetEnabled(true);
      const Bytes stream = ToBytes(HEADER + std::string(100, 'b') + TRAILER);
      DWORD written = 4;
      // The trailer is in the same buffer, so the body is complete within this one call and
      // FinishJob is not needed. The last argument, false, goes with a printer handle.
      EXPECT_EQ(state.HandleWritePrinter(job.Printer(), stream.data(), static_cast<DWORD>(stream.size()), &written,
                                         false),
                c.result);
      EXPECT_EQ(written, c.result == S_OK ? stream.size() : 4u);
      // No name was set on this state, so it must have been taken from the printer handle during
      // the write.
      EXPECT_EQ(state.GetPrinterName(), u"Spool Printer");
    }
    platform::SpoolerFailures::ClearAll();
    // For the failing cases the result and the count are the whole check, as there is no complete
    // body to decrypt.
    if (c.result != S_OK) continue;
    const Bytes file = testsupport::ReadFileBytes(platform::JobSpoolFolder() / (std::to_string(jobId) + ".spl"));
    ASSERT_GT(file.size(), HEADER.size() + TRAILER.size());
    const auto clear = testsupport::DecryptInProcess(Bytes(file.begin() + HEADER.size(), file.end() - TRAILER.size()),
                                                     PHRASE);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(*clear, ToBytes(std::string(100, 'b')));
  }
}

}  // namespace
