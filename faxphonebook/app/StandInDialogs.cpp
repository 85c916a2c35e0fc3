/*
 * Opens a modal dialog that notes how it was called and ends during its own initialisation.
 * ShowStandInDialog hands a record to StandInProc through the dialog's start parameter, and the
 * procedure appends it to a list kept for the whole process. The templates must have been
 * registered before.
 */
#include "faxphonebook/app/StandInDialogs.h"

#include <mutex>

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "platform/Modules.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Static.h"

namespace {

// Held around every use of Openings(), whose reference is not protected by itself.
std::mutex g_lock;
std::vector<StandInOpening>& Openings() {
  static auto* openings = new std::vector<StandInOpening>();
  return *openings;
}

INT_PTR CALLBACK StandInProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  {
    // The inner block releases the lock before EndDialog is called.
    std::lock_guard<std::mutex> guard(g_lock);
    Openings().push_back(*reinterpret_cast<const StandInOpening*>(lParam));
  }
  EndDialog(dialog, IDCANCEL);
  return TRUE;
}

int RightToLeftTwin(int id) {
  // Any id other than the entry or group dialog gets the import/export twin.
  return id == IDD_ENTRY ? IDD_ENTRY_RTL : id == IDD_GROUP ? IDD_GROUP_RTL : IDD_IMPORT_EXPORT_RTL;
}

DialogTemplate StandIn(bool rightToLeft) {
  return DialogTemplate{
      DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
      rightToLeft ? WS_EX_LAYOUTRTL : 0u,
      0, 0, 160, 50, u"", u"MS Shell Dlg", 8,
      {{IDCANCEL, WC_BUTTONW, u"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 55, 28, 50, 14}}};
}

}  // namespace

INT_PTR ShowStandInDialog(HWND owner, int templateId, const StandInOpening& opening) {
  // A local copy is enough, because DialogBoxParamW returns only after the dialog has ended. The
  // templateId argument replaces whatever the caller put in the record.
  StandInOpening recorded = opening;
  recorded.templateId = templateId;
  const HINSTANCE program = GetModuleHandleW(nullptr);
  return DialogBoxParamW(program, MAKEINTRESOURCEW(templateId), owner, StandInProc,
                         reinterpret_cast<LPARAM>(&recorded));
}

std::vector<StandInOpening> StandInOpenings() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The returned copy is made while the lock is still held.
  return Openings();
}

void ClearStandInOpenings() {
  std::lock_guard<std::mutex> guard(g_lock);
  Openings().clear();
}

void RegisterStandInDialogs(HINSTANCE program) {
  for (bool rtl : {false, true}) {
    for (int id : {IDD_ENTRY, IDD_GROUP, IDD_IMPORT_EXPORT}) {
      platform::ui::RegisterDialogResource(program, rtl ? RightToLeftTwin(id) : id, StandIn(rtl));
    }
  }
}
