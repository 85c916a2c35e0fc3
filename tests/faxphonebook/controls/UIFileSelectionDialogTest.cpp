// The file dialog wrapper and its filter buffers.
#include "faxphonebook/controls/UIFileSelectionDialog.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

using uitest::UiTest;

// Joins each two bytes, low byte first, so 0x50 0x00 becomes P. Zeros are kept as characters,
// which lets a test compare the separators too. An odd last byte is ignored, and an empty buffer
// gives an empty text.
std::u16string AsText(const ByteBuffer& buffer) {
  std::u16string text;
  for (DWORD i = 0; i + 1 < buffer.size(); i += 2) {
    text.push_back(static_cast<char16_t>(buffer.bytes()[i] | (buffer.bytes()[i + 1] << 8)));
  }
  return text;
}

class UIFileSelectionDialogTest : public UiTest {
 protected:
  UIFileSelectionDialogTest() {
    // BuildFilter takes no text number, so its label comes from this one. The other two are passed
    // to BuildFilterList by the test.
    TextResourceLoader::SetText(4620, u"Phonebooks");
    TextResourceLoader::SetText(2570, u"Comma separated");
    TextResourceLoader::SetText(3682, u"All files");
  }
  // The texts are set through static functions and outlive the fixture, so they are reset for the
  // tests that follow.
  ~UIFileSelectionDialogTest() override { TextResourceLoader::Reset(); }
};

TEST_F(UIFileSelectionDialogTest, FilterBuffersArePairsEndedByZeros) {
  // The explicit length is needed because a plain literal would end at its first zero: 10 + 1 for
  // the label, 19 + 1 for the patterns and 1 for the end make 32.
  EXPECT_EQ(AsText(UIFileSelectionDialog::BuildFilter(u"*.qpb2; *.qpb; *.pb")),
            std::u16string(u"Phonebooks\0*.qpb2; *.qpb; *.pb\0\0", 32));
  ByteBuffer list = UIFileSelectionDialog::BuildFilterList({2570, 3682}, {u"*.csv", u"*.*"});
  EXPECT_EQ(AsText(list), std::u16string(u"Comma separated\0*.csv\0All files\0*.*\0\0", 37));
  // With no pairs only the closing zero remains.
  EXPECT_EQ(AsText(UIFileSelectionDialog::BuildFilterList({}, {})), std::u16string(1, u'\0'));
}

TEST_F(UIFileSelectionDialogTest, ShowFillsTheRequestAndTakesTheChosenFile) {
  HWND owner = uitest::MakeTestWindow();
  ByteBuffer filter = UIFileSelectionDialog::BuildFilter(u"*.qpb2");
  UIFileSelectionDialog dialog(1, u".qpb2", u"old.qpb", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter, owner);
  dialog.SetTitle(u"Save as");
  // The callback checks the request, and the scripted user then picks a name without an extension.
  // The default extension must complete it to new.qpb2, with a single dot.
  script.ExpectFileDialog(true, u"C:\\Books\\new", [owner](const OPENFILENAMEW& request) {
    // The size of OPENFILENAMEW in a 64-bit build.
    EXPECT_EQ(request.lStructSize, 152u);
    EXPECT_EQ(request.hwndOwner, owner);
    EXPECT_EQ(std::u16string(request.lpstrFilter), u"Phonebooks");
    EXPECT_EQ(request.nMaxFile, 261u);
    EXPECT_EQ(request.nMaxFileTitle, 513u);
    EXPECT_EQ(std::u16string(request.lpstrFile), u"old.qpb");
    EXPECT_EQ(std::u16string(request.lpstrTitle), u"Save as");
    EXPECT_EQ(request.lpstrInitialDir, nullptr) << "an empty folder is left out";
    // The wrapper adds OFN_EXPLORER to the caller's two flags.
    EXPECT_EQ(request.Flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER);
    EXPECT_EQ(request.lpstrCustomFilter, nullptr);
  });
  DWORD error = 99;
  EXPECT_TRUE(dialog.Show(error));
  EXPECT_TRUE(dialog.WasFileChosen());
  EXPECT_EQ(dialog.GetFileName(), CQString(u"C:\\Books\\new.qpb2"));
  EXPECT_EQ(dialog.GetFileTitle(), CQString(u"new.qpb2"));
}

TEST_F(UIFileSelectionDialogTest, CancelAnswersFalseWithNoError) {
  UIFileSelectionDialog dialog(0, u"", u"", 0, ByteBuffer(), nullptr);
  script.ExpectFileDialog(false, std::nullopt, [](const OPENFILENAMEW& request) {
    EXPECT_EQ(request.lpstrFilter, nullptr) << "no filter when it is empty";
    EXPECT_EQ(request.lpstrDefExt, nullptr);
  });
  // Starts at a value other than 0, so that the 0 below proves Show wrote it.
  DWORD error = 99;
  EXPECT_FALSE(dialog.Show(error));
  EXPECT_EQ(error, 0u);
  EXPECT_FALSE(dialog.WasFileChosen());
}

}  // namespace
