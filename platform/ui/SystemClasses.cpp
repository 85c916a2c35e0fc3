// The classes the layer brings along: the dialog class and the controls.
#include <mutex>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/internal/ControlProcedures.h"
#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

// May be called any number of times and from several threads: the first call registers the
// classes, and a thread arriving meanwhile waits until they are all there.
void EnsureSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto add = [](std::u16string name, WNDPROC procedure, UINT style, int extraBytes) {
      WindowClass windowClass;
      windowClass.name = std::move(name);
      windowClass.procedure = procedure;
      windowClass.style = style;
      windowClass.windowExtraBytes = extraBytes;
      windowClass.cursor = LoadCursorW(nullptr, IDC_ARROW);
      RegisterSystemClass(windowClass);
    };
    // The dialog class alone reserves extra bytes. Windows of the classes below have none, so
    // GetWindowLongPtrW refuses an index of 0 or more for them with ERROR_INVALID_INDEX.
    add(WC_DIALOG, DialogProcedure, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA);
    add(WC_BUTTONW, ButtonProcedure, CS_DBLCLKS | CS_PARENTDC, 0);
    add(WC_STATICW, StaticProcedure, CS_DBLCLKS | CS_PARENTDC, 0);
    add(WC_EDITW, EditProcedure, CS_DBLCLKS | CS_PARENTDC, 0);
    add(WC_LISTBOXW, ListBoxProcedure, CS_DBLCLKS | CS_PARENTDC, 0);
    add(WC_COMBOBOXW, ComboBoxProcedure, CS_DBLCLKS | CS_PARENTDC, 0);
    add(PROGRESS_CLASSW, ProgressBarProcedure, 0, 0);
    add(TOOLTIPS_CLASSW, ToolTipProcedure, CS_SAVEBITS, 0);
    add(WC_TABCONTROLW, TabControlProcedure, CS_DBLCLKS, 0);
    add(WC_LISTVIEWW, ListViewProcedure, CS_DBLCLKS, 0);
  });
}

}  // namespace platform::ui

void InitCommonControls() { platform::ui::EnsureSystemClasses(); }

// The argument is ignored, so null is accepted, and every class is registered whichever set the
// caller names.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
  platform::ui::EnsureSystemClasses();
  return TRUE;
}
