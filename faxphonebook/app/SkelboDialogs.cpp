/*
 * Builds dialog templates in memory and registers them under the program's module, where dialogs
 * are later looked up by id. Each builder takes the reading direction as a flag, and
 * RegisterSkelboDialogs calls it once per direction, under a separate id for each. Apart from
 * "OK", the controls and title bars get no text here. The registration has to come before the
 * first dialog is created, which is why RunSkelbo starts with it.
 */
#include "faxphonebook/app/SkelboDialogs.h"

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/StandInDialogs.h"
#include "faxphonebook/store/StoreDialogs.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/Static.h"

namespace {

// BS_OWNERDRAW means the system does not paint these buttons: the dialog receives WM_DRAWITEM for
// each and has to have it drawn, or the button stays blank.
constexpr DWORD kPictureButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

// The result is combined with other extended styles, so 0 leaves them as they are. WS_EX_LAYOUTRTL
// mirrors the horizontal axis, which lets one set of coordinates serve both directions.
DWORD LayoutOf(bool rightToLeft) { return rightToLeft ? WS_EX_LAYOUTRTL : 0u; }

// The main dialog: the search box, the list, the row of picture buttons
// (each 21 by 22 pixels once attached) and Close. The controls are laid out
// again when the window is resized.
DialogTemplate MainDialog(bool rightToLeft) {
  // Positions and sizes are dialog units, which scale with the font, not pixels. WS_VISIBLE is
  // absent from the dialog's own style, so the window stays hidden until it is shown explicitly.
  // WS_EX_APPWINDOW gives it a taskbar button although the frame window behind it is hidden, and
  // WS_EX_ACCEPTFILES lets files be dropped on it. The four buttons that edit, add or delete start
  // disabled and need enabling before they react.
  return DialogTemplate{
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | DS_SETFONT,
      WS_EX_APPWINDOW | WS_EX_ACCEPTFILES | LayoutOf(rightToLeft),
      0, 0, 240, 150, u"", u"MS Shell Dlg", 8,
      {
          {IDC_SEARCH, WC_EDITW, u"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 7, 226, 12},
          {IDC_ENTRY_LIST, WC_LISTVIEWW, u"",
           WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 7, 24, 226, 98},
          {IDC_EDIT_ENTRY, WC_BUTTONW, u"", kPictureButton | WS_DISABLED, 0, 7, 128, 14, 14},
          {IDC_NEW_ENTRY, WC_BUTTONW, u"", kPictureButton | WS_DISABLED, 0, 23, 128, 14, 14},
          {IDC_NEW_GROUP, WC_BUTTONW, u"", kPictureButton | WS_DISABLED, 0, 39, 128, 14, 14},
          {IDC_DELETE, WC_BUTTONW, u"", kPictureButton | WS_DISABLED, 0, 55, 128, 14, 14},
          {IDC_COPY_TO_SECOND_BOOK, WC_BUTTONW, u"", kPictureButton, 0, 71, 128, 14, 14},
          {IDC_FILE_COMMANDS, WC_BUTTONW, u"", kPictureButton, 0, 95, 128, 14, 14},
          {IDC_HELP, WC_BUTTONW, u"", kPictureButton, 0, 111, 128, 14, 14},
          {IDC_CLOSE, WC_BUTTONW, u"", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 183, 129, 50, 14},
      }};
}

// About: the picture behind, the product name, the version and the
// copyright line.
DialogTemplate AboutDialog(bool rightToLeft) {
  const DWORD text = WS_VISIBLE | (rightToLeft ? SS_RIGHT : SS_LEFT);
  // DS_CENTER places the dialog, so its 0, 0 position has no effect. The picture has the full 220
  // by 110 size of the dialog, and the texts lie on top of its area.
  return DialogTemplate{DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                        LayoutOf(rightToLeft),
                        0, 0, 220, 110, u"", u"MS Shell Dlg", 8,
                        {
                            {1289, WC_STATICW, u"", WS_VISIBLE | SS_BITMAP, 0, 0, 0, 220, 110},
                            {135, WC_STATICW, u"", text, 0, 10, 10, 200, 30},
                            {1286, WC_STATICW, u"", text, 0, 10, 50, 200, 12},
                            {1288, WC_STATICW, u"", text, 0, 10, 66, 200, 12},
                            {IDOK, WC_BUTTONW, u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 160, 88, 50, 14},
                        }};
}

// The conversion question: picture, statement, question, Yes, No and help.
DialogTemplate ConvertDialog(bool rightToLeft) {
  const DWORD text = WS_VISIBLE | (rightToLeft ? SS_RIGHT : SS_LEFT);
  // BS_DEFPUSHBUTTON makes Yes the answer to Enter unless another push button has the focus. The
  // help button stands before Yes and No in the list, and so also in the tab order.
  return DialogTemplate{DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                        LayoutOf(rightToLeft),
                        0, 0, 230, 90, u"", u"MS Shell Dlg", 8,
                        {
                            {1404, WC_STATICW, u"", WS_VISIBLE | SS_ETCHEDFRAME, 0, 7, 7, 40, 40},
                            {1403, WC_STATICW, u"", text, 0, 55, 7, 168, 16},
                            {1402, WC_STATICW, u"", text, 0, 55, 25, 168, 34},
                            {IDC_HELP, WC_BUTTONW, u"", kPictureButton, 0, 7, 68, 14, 14},
                            {IDYES, WC_BUTTONW, u"", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 117, 68, 50, 14},
                            {IDNO, WC_BUTTONW, u"", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 173, 68, 50, 14},
                        }};
}

// The activity windows: a progress bar, with a message above it in 173.
DialogTemplate ActivityDialog(bool withMessage, bool rightToLeft) {
  // The casts to short are required: a braced initialiser refuses to narrow an int that is not a
  // constant. Without WS_SYSMENU the window has no close box, so the user cannot dismiss it from
  // the title bar.
  DialogTemplate dialog{DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT, LayoutOf(rightToLeft),
                        0, 0, 200, static_cast<short>(withMessage ? 46 : 28), u"", u"MS Shell Dlg", 8, {}};
  if (withMessage) dialog.items.push_back({1229, WC_STATICW, u"", WS_VISIBLE | SS_LEFT, 0, 7, 7, 186, 12});
  // With a message, the text ends at 7 + 12 = 19 and the bar starts at 24; without one, the bar
  // moves up to 7, where the text would have been.
  const auto barTop = static_cast<short>(withMessage ? 24 : 7);
  dialog.items.push_back({1228, PROGRESS_CLASSW, u"", WS_VISIBLE | WS_BORDER, 0, 7, barTop, 186, 12});
  return dialog;
}

}  // namespace

void RegisterSkelboDialogs(HINSTANCE program) {
  using platform::ui::RegisterDialogResource;
  // Five templates in two directions make ten registrations. A new dialog needs an id for each
  // direction, and the id and the builder must get the same flag.
  for (bool rtl : {false, true}) {
    RegisterDialogResource(program, rtl ? IDD_MAIN_RTL : IDD_MAIN, MainDialog(rtl));
    RegisterDialogResource(program, rtl ? IDD_ABOUT_RTL : IDD_ABOUT, AboutDialog(rtl));
    RegisterDialogResource(program, rtl ? IDD_CONVERT_RTL : IDD_CONVERT, ConvertDialog(rtl));
    RegisterDialogResource(program, rtl ? IDD_ACTIVITY_RTL : IDD_ACTIVITY, ActivityDialog(true, rtl));
    RegisterDialogResource(program, rtl ? IDD_ACTIVITY_SMALL_RTL : IDD_ACTIVITY_SMALL, ActivityDialog(false, rtl));
  }
  // These take no direction flag and therefore stand outside the loop; RegisterStandInDialogs goes
  // through both directions itself.
  RegisterStandInDialogs(program);
  RegisterStoreDialogs(program);
}
