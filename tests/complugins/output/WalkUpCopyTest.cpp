// The walk-up copy of a redirected job: the file is re-written through the
// job's encryption state into a new file of the private redirect folder,
// and that file replaces the original only when every step worked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "complugins/output/OutputRoadSink.h"
#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "complugins/output/RedirectFiles.h"
#include "complugins/pdev/QOemPdev.h"
#include "platform/MachineDirectory.h"
#include "tests/support/OpensslDecrypt.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char16_t* PRINTER = u"Walk-up Printer";
const std::string PHRASE = "Hs4@Lq9!Vx2#Nd7$Rk5%Tb8^Wm3&C";  // 29 printable characters, the test's own
const std::string UEL = "\x1B%-12345X";
// The header ends with the line end of its ENTER LANGUAGE line, which is where the clear part
// stops and the body begins.
const std::string HEADER = UEL + "@PJL JOB NAME=\"walk-up\"\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
// BODY holds no UEL, so the first one after the header is the start of TRAILER and the whole of
// BODY lies between the two clear parts.
const std::string BODY = "%!PS-Adobe-3.0\n%%Pages: 1\n" + std::string(9000, 'b') + "\nshowpage\n";
const std::string TRAILER = UEL + "@PJL EOJ\r\n" + UEL;

class WalkUpCopyTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the temporary machine directory already exists
  // when the pass phrase file is written into it.
  WalkUpCopyTest() {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(PRINTER));
    WritePassPhrase();
    outputroad::EnableEncryption(m_pdev, CQString());
  }

  // Writes the whole file again and sets its mode to 0600. The failure test calls it for each case
  // to undo what the case before removed or overwrote.
  void WritePassPhrase() {
    const auto path = m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH);
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteWholeFile(path, PHRASE + "\n");
    testsupport::SetFileMode(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // A redirect file made as the road makes it, holding the job.
  CQString RedirectedJob(const std::string& job) {
    // The road creates the file and chooses its name; the job is then written into that existing
    // file instead of a file the test makes itself.
    const CQString path = outputroad::CreateRedirectFile();
    EXPECT_FALSE(path.IsEmpty());
    testsupport::WriteWholeFile(platform::NativePath(path.Str()), job);
    return path;
  }

  // Comparing this list with a single path checks two things at once: the original name is still
  // there, and no second file lies beside it.
  static std::vector<std::filesystem::path> FolderContents() {
    return testsupport::FolderEntries(platform::CurrentUserRedirectFolder());
  }

  testsupport::TempMachineDirectory m_machine;
  QOemPdev m_pdev;
};

TEST_F(WalkUpCopyTest, TheFileIsReplacedByItsEncryptedFormAndNothingElseIsLeft) {
  const CQString path = RedirectedJob(HEADER + BODY + TRAILER);
  const std::filesystem::path native = platform::NativePath(path.Str());
  struct stat before {};
  // Taken before the rewrite, because the old inode number can't be read once the name belongs to
  // another file.
  ASSERT_EQ(::stat(native.c_str(), &before), 0);

  ASSERT_EQ(outputroad::RewriteThroughEncryption(m_pdev, path, CQString(PRINTER)), S_OK);

  const std::string file = testsupport::ReadWholeFile(native);
  // Guards the substr calls below: with a file shorter than the trailer, the unsigned subtraction
  // would wrap round to a huge offset.
  ASSERT_GT(file.size(), HEADER.size() + TRAILER.size());
  EXPECT_EQ(file.substr(0, HEADER.size()), HEADER) << "the header stays clear";
  EXPECT_EQ(file.substr(file.size() - TRAILER.size()), TRAILER) << "the trailer stays clear";
  const std::string cipher = file.substr(HEADER.size(), file.size() - HEADER.size() - TRAILER.size());
  // OpenSSL's salted format starts with 16 bytes: the 8 characters "Salted__" and an 8-byte salt.
  ASSERT_GE(cipher.size(), 16u);
  EXPECT_EQ(cipher.compare(0, 8, "Salted__"), 0);
  // Decrypts with PHRASE alone, although the file stores it with a line feed, so the line end must
  // not become part of the key.
  const auto clear = testsupport::OpensslDecrypt(std::vector<BYTE>(cipher.begin(), cipher.end()), PHRASE);
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(std::string(clear->begin(), clear->end()), BODY);

  // The new file took the original's name: one private file, no leftovers.
  EXPECT_EQ(FolderContents(), std::vector<std::filesystem::path>{native});
  struct stat after {};
  // lstat doesn't follow links, so a symbolic link left under the original's name would fail the
  // regular-file check.
  ASSERT_EQ(::lstat(native.c_str(), &after), 0);
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  EXPECT_NE(after.st_ino, before.st_ino) << "written to a new file, not over the original in place";
}

TEST_F(WalkUpCopyTest, AFailingStepLeavesTheOriginalAndFails) {
  struct Case {
    const char* name;
    std::string job;
    std::function<void()> breakStep;
  };
  // The last two jobs lack a header end in different ways: one has the ENTER LANGUAGE line but no
  // line feed after it, the other has a line feed but no ENTER LANGUAGE line.
  const Case cases[] = {
      {"pass phrase missing", HEADER + BODY + TRAILER,
       [this] { std::filesystem::remove(m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH)); }},
      {"pass phrase malformed", HEADER + BODY + TRAILER,
       [this] { testsupport::WriteWholeFile(m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH), "too short\n"); }},
      {"no header line end", UEL + "@PJL ENTER LANGUAGE=POSTSCRIPT" + std::string(200, 'b'), [] {}},
      {"a body that never starts", UEL + "@PJL JOB NAME=\"x\"\r\n", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture and so one folder; the file of the previous case would otherwise
    // break the single-entry check.
    for (const auto& file : FolderContents()) std::filesystem::remove(file);
    WritePassPhrase();
    // A pdev of its own for each case, so no encryption state is carried over from a failed
    // rewrite.
    QOemPdev pdev;
    outputroad::EnableEncryption(pdev, CQString());
    const CQString path = RedirectedJob(c.job);
    const std::filesystem::path native = platform::NativePath(path.Str());
    // Runs after encryption is enabled and the file exists, so the failure has to come from the
    // rewrite and not from the setup.
    c.breakStep();

    EXPECT_EQ(outputroad::RewriteThroughEncryption(pdev, path, CQString(PRINTER)), E_FAIL);
    EXPECT_EQ(testsupport::ReadWholeFile(native), c.job) << "the original stays byte for byte";
    EXPECT_EQ(FolderContents(), std::vector<std::filesystem::path>{native}) << "no copy is left behind";
  }
}

TEST_F(WalkUpCopyTest, WithoutAPrivateFolderNothingIsWrittenAndTheCallFails) {
  const CQString path = RedirectedJob(HEADER + BODY + TRAILER);
  const std::filesystem::path native = platform::NativePath(path.Str());
  // The folder opened to others is no place for a copy.
  const std::filesystem::path folder = platform::CurrentUserRedirectFolder();
  // The redirect file was made while the folder was still private; opening the folder now makes
  // the rewrite the call that meets the wrong mode.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

  EXPECT_EQ(outputroad::RewriteThroughEncryption(m_pdev, path, CQString(PRINTER)), E_FAIL);
  // The private mode is put back before the checks, because FolderContents asks for the same
  // folder again.
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(testsupport::ReadWholeFile(native), HEADER + BODY + TRAILER);
  EXPECT_EQ(FolderContents(), std::vector<std::filesystem::path>{native});
}

}  // namespace
