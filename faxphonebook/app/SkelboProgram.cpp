/*
 * Runs the program from window creation to shutdown. RunSkelbo registers the dialogs, creates a
 * hidden frame window and the main dialog, and pumps messages until WM_QUIT, which FrameWindowProc
 * posts when the frame is closed or destroyed. RunSkelbo does not load the texts itself, so
 * LoadSkelboTexts belongs before it: the application name, which is also the window class name,
 * comes from the text library. The loop and the frame's procedure share the main dialog's handle
 * through g_mainDialog.
 */
#include "faxphonebook/app/SkelboProgram.h"

#include <cstdlib>
#include <memory>

#include "faxphonebook/app/CPhoneBookDlg.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/SkelboDialogs.h"
#include "faxphonebook/app/UserRegistry.h"
#include "faxphonebook/store/ModuleFilePath.h"
#include "outside/Brannel/ResourceLoader.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/SpoolerPrinters.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPicture.h"
#include "platform/ui/WindowPlacement.h"

namespace {

constexpr UINT kApplicationNameText = 3182;

// Null until RunSkelbo has created the dialog and again after the frame is destroyed, so its users
// test it, and IsWindow as well, because the dialog may already be gone.
HWND g_mainDialog = nullptr;

LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Closing only ends the loop; the frame is not destroyed here but by RunSkelbo, once the loop
    // has stopped.
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      if (g_mainDialog != nullptr && IsWindow(g_mainDialog)) DestroyWindow(g_mainDialog);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The text library's holder for the life of the process.
ResourceLoader& TextLibrary() {
  static auto* loader = new ResourceLoader();
  return *loader;
}

// The program's folder: its path up to and including the last backslash.
CQString ProgramFolder() {
  const CQString path = GetModuleFilePath();
  // Starting at -1 makes Left(0), an empty folder, when there is no backslash. For "C:\App\x.exe"
  // the last one is at 6, and Left(7) gives "C:\App\".
  int last = -1;
  for (int i = 0; i < path.GetLength(); ++i) {
    if (path[i] == u'\\') last = i;
  }
  return path.Left(last + 1);
}

// When the PNG setting is given: writes the main window once the loop is
// idle and closes it as Close does.
void WritePictureAndClose(HWND dialog) {
  const char* path = std::getenv(kSkelboWindowPngVariable);
  if (path == nullptr || *path == '\0' || dialog == nullptr || !IsWindow(dialog)) return;
  WriteWindowPng(dialog, path);
  // Posted, not sent, so the close arrives through the message loop like any other message.
  PostMessageW(dialog, WM_CLOSE, 0, 0);
}

}  // namespace

void LoadSkelboTexts(const CQString& printerName) {
  if (printerName.IsEmpty()) {
    CQString path = ProgramFolder();
    path += u"Qelvo\\Language Data\\V5.0\\";
    path += TextResourceLoader::GetCurrentUserUILanguage();
    path += u"\\Lessom.dll";
    TextResourceLoader::Initialize(path, false);
    TextLibrary().LoadDll(path);
    return;
  }
  HANDLE printer = nullptr;
  // A printer that cannot be opened leaves the texts unloaded; there is no fall-back to the
  // program's own languages.
  if (!OpenPrinterW(printerName.GetString(), &printer, nullptr)) return;
  TextResourceLoader::Initialize(printer, false);
  TextLibrary().LoadDll(TextResourceLoader::GenerateTextDllFilePath(printer));
  // The handle is closed last because both the initialisation and the path lookup above use it.
  ClosePrinter(printer);
}

CQString SkelboHelpFormat(const SkelboCommandLine& commandLine) {
  // Without a book the answer is empty and the registry is not read.
  if (commandLine.bookPath.IsEmpty()) return CQString();
  if (!commandLine.helpFormat.IsBlank()) return commandLine.helpFormat;
  return ReadHelpPathFormat();
}

bool TranslateSkelboMessage(HWND mainDialog, HACCEL accelerators, MSG* message) {
  if (mainDialog == nullptr || !IsWindow(mainDialog)) return false;
  // Accelerators go first, since IsDialogMessageW could otherwise consume the same keys as dialog
  // navigation.
  if (accelerators != nullptr && TranslateAcceleratorW(mainDialog, accelerators, message)) return true;
  return IsDialogMessageW(mainDialog, message) != FALSE;
}

int RunSkelbo(HINSTANCE program, const SkelboCommandLine& commandLine) {
  RegisterSkelboDialogs(program);
  const CQString applicationName = TextResourceLoader::LoadStringW(kApplicationNameText);

  WNDCLASSEXW frameClass{};
  frameClass.cbSize = sizeof(frameClass);
  frameClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  frameClass.lpfnWndProc = FrameWindowProc;
  frameClass.hInstance = program;
  frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  frameClass.lpszClassName = applicationName.GetString();
  RegisterClassExW(&frameClass);
  HWND frame = CreateWindowExW(0, applicationName.GetString(), applicationName.GetString(), WS_OVERLAPPEDWINDOW,
                               CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, program, nullptr);
  // A window class that failed to register also ends here, as the frame cannot be created without
  // it.
  if (frame == nullptr) return 0;
  ShowWindow(frame, SW_HIDE);

  auto dialog = std::make_unique<CPhoneBookDlg>(commandLine, SkelboHelpFormat(commandLine));
  HACCEL accelerators = LoadAcceleratorsW(program, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  g_mainDialog = dialog->Create(program, frame);

  bool pictureTaken = false;
  MSG message{};
  for (;;) {
    // PM_NOREMOVE only asks whether the queue is empty and leaves any message for GetMessageW. The
    // flag is set at the first idle moment, so the picture step runs at most once.
    if (!pictureTaken && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      pictureTaken = true;
      WritePictureAndClose(g_mainDialog);
    }
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; a plain test for non-zero would keep
    // looping on the error.
    if (got == 0 || got == -1) break;
    if (TranslateSkelboMessage(g_mainDialog, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The frame goes first, while g_mainDialog is still set, so that WM_DESTROY can close the dialog
  // window before its object is freed.
  if (IsWindow(frame)) DestroyWindow(frame);
  g_mainDialog = nullptr;
  dialog.reset();
  if (accelerators != nullptr) DestroyAcceleratorTable(accelerators);
  return 0;
}
