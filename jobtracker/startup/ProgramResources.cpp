#include "jobtracker/startup/ProgramResources.h"

#include "jobtracker/startup/TrackerMessages.h"
#include "platform/ui/Resources.h"

namespace jobtracker {

void RegisterProgramResources(HINSTANCE module) {
  using platform::ui::MenuTemplateItem;
  platform::ui::RegisterMenuResource(module, IDR_TRAY_MENU,
                                     {MenuTemplateItem{u"Menu", 0, 0, {MenuTemplateItem{u"Stop Service", IDM_QUIT}}}});
  platform::ui::RegisterMenuResource(
      module, IDR_MAIN_MENU,
      {MenuTemplateItem{u"&File", 0, 0, {MenuTemplateItem{u"E&xit", IDM_EXIT}}},
       MenuTemplateItem{u"&Help", 0, 0, {MenuTemplateItem{u"&About ...", IDM_ABOUT}}}});
}

}  // namespace jobtracker
