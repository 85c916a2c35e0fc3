/*
 * Sets up what the phonebook's main dialog needs, runs it, and reads or drives its controls
 * through window messages. The constructor puts the texts, the store library, the dialogs and the
 * accelerator table in place, so a test can queue its script and then call Start. Start and the
 * acting helpers pump messages until idle, so a test sees the settled state afterwards. The
 * readers ask the live window, so they need a Start before them.
 */
#include "tests/faxphonebook/app/MainWindowFixture.h"

#include <filesystem>

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/SkelboCommandLine.h"
#include "faxphonebook/app/SkelboDialogs.h"
#include "faxphonebook/app/SkelboProgram.h"
#include "faxphonebook/app/StandInDialogs.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Modules.h"
#include "platform/ui/Input.h"
#include "platform/ui/controls/ListView.h"

namespace apptest {

bool OnNetwork(const CQString&) { return true; }
bool NotOnNetwork(const CQString&) { return false; }

MainWindowFixture::MainWindowFixture() {
  const struct {
    UINT id;
    const char16_t* text;
  } texts[] = {
      {593, u"-0123456789 +()*#,"}, {3801, u"Name"},        {3655, u"Fax"},
      {3182, u"Fax Phonebook"},     {1707, kTitle},         {2579, kReadOnlyTitle},
      {3808, u"Convert"},           {3809, kConversionFailed}, {1004, kReadOnlyFile},
      {938, kReplaceFile},          {1768, kNoInternet},    {1312, u"Help"},
      {2870, u"New"},               {1968, u"Open"},        {602, u"Save As"},
      {2601, u"Import"},            {2416, u"Export"},      {1692, u"Converting"},
  };
  for (const auto& text : texts) TextResourceLoader::SetText(text.id, text.text);
  InstallLibrary(storetest::kFullLibrary);
  std::filesystem::create_directories(machine.Path("books"));
  RegisterSkelboDialogs(GetModuleHandleW(nullptr));
  accelerators = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ACCELERATORS));
  // The list of openings is not a member of the fixture, so it is emptied here; tests compare its
  // exact size.
  ClearStandInOpenings();
}

// The dialog goes first and the messages still queued are run after it, while the opener and the
// environment still exist, since members are destroyed after this body.
MainWindowFixture::~MainWindowFixture() {
  main.reset();
  platform::ui::test::PumpUntilIdle();
  if (accelerators != nullptr) DestroyAcceleratorTable(accelerators);
}

// A second call replaces the dialog of the first. The checks use EXPECT because ASSERT cannot be
// used in a function that returns a value.
CPhoneBookDlg& MainWindowFixture::Start(const std::vector<std::string>& arguments, const CQString& helpFormat,
                                        NetworkFileSystemCheck check) {
  main = std::make_unique<CPhoneBookDlg>(SkelboCommandLine::Parse(arguments), helpFormat);
  main->SetNetworkCheck(check);
  EXPECT_NE(main->Create(GetModuleHandleW(nullptr), nullptr), nullptr);
  platform::ui::test::PumpUntilIdle();
  return *main;
}

void MainWindowFixture::CloseWindow() {
  SendMessageW(Window(), WM_CLOSE, 0, 0);
  platform::ui::test::PumpUntilIdle();
}

HWND MainWindowFixture::Control(int id) const { return GetDlgItem(Window(), id); }
bool MainWindowFixture::Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
bool MainWindowFixture::Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }

std::u16string MainWindowFixture::Title() const {
  WCHAR text[256] = {};
  GetWindowTextW(Window(), text, 256);
  return text;
}

std::vector<std::u16string> MainWindowFixture::Column(int column) const {
  std::vector<std::u16string> texts;
  HWND list = Control(IDC_ENTRY_LIST);
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // A fresh zeroed buffer for each item keeps an empty cell from showing the text of the row
    // before; longer texts are cut to 259 characters.
    WCHAR text[260] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(text);
  }
  return texts;
}

// The plain first click drops an earlier selection and the Ctrl clicks add to it; an empty vector
// leaves the selection as it was.
void MainWindowFixture::Select(const std::vector<int>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    platform::ui::test::SelectListItem(Control(IDC_ENTRY_LIST), items[i], i == 0 ? 0 : platform::ui::test::kControl);
  }
}

// The message is built by hand and goes straight to the translation, not through the queue. Ctrl
// is down until the command has run, and a key without an accelerator fails the test.
void MainWindowFixture::PressAccelerator(int virtualKey, bool control) {
  if (control) platform::ui::test::KeyDown(VK_CONTROL);
  MSG message{};
  message.hwnd = GetFocus() != nullptr ? GetFocus() : Window();
  message.message = WM_KEYDOWN;
  message.wParam = static_cast<WPARAM>(virtualKey);
  EXPECT_TRUE(TranslateSkelboMessage(Window(), accelerators, &message));
  platform::ui::test::PumpUntilIdle();
  if (control) platform::ui::test::KeyUp(VK_CONTROL);
}

}  // namespace apptest
