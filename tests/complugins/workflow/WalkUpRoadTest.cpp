// A redirected, encrypted job on a printer whose workflow library reports
// the walk-up workflow: at the job's end the road re-writes the redirect
// file in its encrypted form before the library takes it, or fails and
// leaves the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "complugins/job/RenBase.h"
#include "complugins/output/OutputRoadSink.h"
#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "complugins/pdev/PdevState.h"
#include "platform/MachineDirectory.h"
#include "tests/complugins/workflow/WorkflowTestMachine.h"
#include "tests/support/OpensslDecrypt.h"
#include "tests/support/TestFiles.h"

namespace {

using workflowtest::StoredType;
using workflowtest::WorkflowTestMachine;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";
constexpr char16_t kSettingsKey[] = u"PrinterDriverData\\WorkflowLibrary";
const std::string PHRASE = "Fw6!Kp3@Zr8#Yt1$Mc4%Qj7^Dn2&S";  // 29 printable characters, the test's own
const std::string UEL = "\x1B%-12345X";
const std::string HEADER = UEL + "@PJL JOB NAME=\"walk-up\"\r\n@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
const std::string BODY = "%!PS-Adobe-3.0\n" + std::string(6000, 'w') + "\nshowpage\n";
const std::string TRAILER = UEL + "@PJL EOJ\r\n" + UEL;

class WalkUpRenBase final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
};

TEST(WalkUpRoad, TheRedirectFileIsEncryptedOnlyWhenEveryStepWorks) {
  struct Case {
    const char* name;
    bool withPassPhrase;
    HRESULT expected;
  };
  for (const Case& c : {Case{"pass phrase present", true, S_OK}, Case{"pass phrase missing", false, E_FAIL}}) {
    SCOPED_TRACE(c.name);
    WorkflowTestMachine machine;
    HANDLE printer = machine.AddPrinter(kPrinter, StoredType(2));
    machine.SetPrinterDword(kPrinter, kSettingsKey, u"WorkflowType", 2);
    // The library keeps the file it takes, so the test can read it.
    machine.SetPrinterDword(kPrinter, kSettingsKey, u"RedirectedJobFileResult", 0);
    if (c.withPassPhrase) {
      const auto phrase = platform::MachinePath(PdlEncryptionPassPhrase::SETTING_PATH);
      std::filesystem::create_directories(phrase.parent_path());
      testsupport::WriteWholeFile(phrase, PHRASE + "\n");
      testsupport::SetFileMode(phrase, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    WalkUpRenBase road;
    QOemPdev state;
    state.SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    // An encrypted job under the pass phrase, decided as for secure print.
    state.m_fPdlEncryptionDecided = 1;
    state.m_fPdlEncryptionEnabled = 1;
    outputroad::EnableEncryption(state, CQString());
    DEVOBJ pdev{};
    pdev.dwSize = sizeof pdev;
    pdev.hPrinter = printer;
    pdev.hEngine = printer;
    pdev.pdevOEM = PdevHandleOf(&state);

    std::string job = HEADER + BODY + TRAILER;
    DWORD written = 0;
    ASSERT_EQ(road.HandleWritePrinter(&pdev, job.data(), static_cast<DWORD>(job.size()), &written, false), S_OK);
    CQString path;
    ASSERT_TRUE(state.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, path));
    const std::filesystem::path native = platform::NativePath(path.Str());
    std::string end = "\x04";
    EXPECT_EQ(road.HandleWritePrinter(&pdev, end.data(), 1, &written, true), c.expected);

    // Only the job's own file is in the folder, under its name.
    EXPECT_EQ(testsupport::FolderEntries(platform::CurrentUserRedirectFolder()), std::vector<std::filesystem::path>{native});
    const std::string file = testsupport::ReadWholeFile(native);
    if (FAILED(c.expected)) {
      EXPECT_EQ(file, job) << "the original stays byte for byte";
      continue;
    }
    ASSERT_GT(file.size(), HEADER.size() + TRAILER.size());
    EXPECT_EQ(file.substr(0, HEADER.size()), HEADER);
    EXPECT_EQ(file.substr(file.size() - TRAILER.size()), TRAILER);
    const std::string cipher = file.substr(HEADER.size(), file.size() - HEADER.size() - TRAILER.size());
    const auto clear = testsupport::OpensslDecrypt(std::vector<BYTE>(cipher.begin(), cipher.end()), PHRASE);
    ASSERT_TRUE(clear.has_value());
    EXPECT_EQ(std::string(clear->begin(), clear->end()), BODY);
  }
}

}  // namespace
