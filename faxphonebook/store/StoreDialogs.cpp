/*
 * Builds one message dialog from code in two reading directions and registers each under its own
 * number. Caption, text and button label are empty here, so they show nothing until set on the
 * open dialog.
 */
#include "faxphonebook/store/StoreDialogs.h"

#include "platform/ui/CommonControls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Static.h"

namespace {

DialogTemplate MessageDialog(bool rightToLeft) {
  // The mirrored form needs both changes: the layout style below for the window, and this
  // alignment for the text.
  const DWORD textStyle = WS_VISIBLE | (rightToLeft ? SS_RIGHT : SS_LEFT);
  return DialogTemplate{
      DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      rightToLeft ? WS_EX_LAYOUTRTL : 0u,
      0, 0, 230, 78, u"", u"MS Shell Dlg", 8,
      {
          {1260, WC_STATICW, u"", WS_VISIBLE | SS_ICON, 0, 10, 10, 20, 20},
          {1258, WC_STATICW, u"", textStyle, 0, 40, 10, 180, 40},
          {1257, WC_BUTTONW, u"", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 90, 56, 50, 14},
      }};
}

}  // namespace

void RegisterStoreDialogs(HINSTANCE program) {
  platform::ui::RegisterDialogResource(program, 187, MessageDialog(false));
  platform::ui::RegisterDialogResource(program, 32803, MessageDialog(true));
}
