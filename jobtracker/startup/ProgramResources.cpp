/*
 * Builds the tracker window's dialog templates and the two menus as in-memory data and registers
 * them by resource number under the given module. One helper makes both twins of the tracker
 * window, so a change of size or style there reaches both reading directions. The notice templates
 * are added through RegisterNoticeTemplates in the same call.
 */
#include "jobtracker/startup/ProgramResources.h"

#include "jobtracker/notice/NoticeResources.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Resources.h"

namespace jobtracker {

namespace {

// The tracker window: 330 x 282 dialog units, centred, resizable, with the
// tab control 5010; the right-to-left twin is mirrored and moves the tab
// control 3 units in.
DialogTemplate TrackerTemplate(bool rightToLeft) {
  // DS_CENTER places the window, so the zero position below doesn't matter; DS_SETFONT makes the
  // font name and size below count.
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPSIBLINGS |
                          WS_CLIPCHILDREN | DS_CENTER | DS_SETFONT;
  return DialogTemplate{style,
                        rightToLeft ? WS_EX_LAYOUTRTL : 0u,
                        0,
                        0,
                        330,
                        282,
                        u"Job Tracker",
                        u"MS Shell Dlg",
                        8,
                        {DialogItemTemplate{TrackerDlg::kTabControlId, WC_TABCONTROLW, u"", WS_VISIBLE | WS_TABSTOP, 0,
                                            static_cast<short>(rightToLeft ? 3 : 0), 2, 324, 17}}};
}

}  // namespace

void RegisterProgramResources(HINSTANCE module) {
  platform::ui::RegisterDialogResource(module, TrackerDlg::kTemplate, TrackerTemplate(false));
  platform::ui::RegisterDialogResource(module, TrackerDlg::kTemplateRightToLeft, TrackerTemplate(true));
  RegisterNoticeTemplates(module);
  using platform::ui::MenuTemplateItem;
  // The outer item has id 0 because it only holds the pop-up; choosing the inner item sends
  // IDM_QUIT.
  platform::ui::RegisterMenuResource(module, IDR_TRAY_MENU,
                                     {MenuTemplateItem{u"Menu", 0, 0, {MenuTemplateItem{u"Stop Service", IDM_QUIT, 0, {}}}}});
  platform::ui::RegisterMenuResource(
      module, IDR_MAIN_MENU,
      {MenuTemplateItem{u"&File", 0, 0, {MenuTemplateItem{u"E&xit", IDM_EXIT, 0, {}}}},
       MenuTemplateItem{u"&Help", 0, 0, {MenuTemplateItem{u"&About ...", IDM_ABOUT, 0, {}}}}});
}

}  // namespace jobtracker
