/*
 * Carries out the decision of ResolveHelpLocation: it opens the location through the shell, warns
 * about missing internet access, or only writes a trace line. The internet query runs on each
 * call, also for a local file or an empty format, because its answer is an argument of the
 * decision.
 */
#include "faxphonebook/app/HelpOpener.h"

#include "faxphonebook/app/HelpLocation.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Mivrel/NetworkInterfaces.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr UINT kNoInternetText = 1768;
constexpr UINT kHelpCaptionText = 1312;

}  // namespace

void ShowHelpTopic(const CQString& helpFormat, const CQString& topic) {
  const HelpLocation help = ResolveHelpLocation(helpFormat, topic, NetworkInterfaces::CanUserAccessInternet());
  switch (help.action) {
    case HelpAction::Open:
      ShellExecuteW(nullptr, u"open", help.location.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
      break;
    case HelpAction::NeedsInternet:
      // The box has no owner window, so the phonebook's windows are not disabled while it is
      // shown.
      MessageBoxW(nullptr, TextResourceLoader::LoadStringW(kNoInternetText).GetString(),
                  TextResourceLoader::LoadStringW(kHelpCaptionText).GetString(), MB_ICONWARNING);
      break;
    case HelpAction::Nothing:
      Q_TRACE(DebugMessageCategory::INFO,
              u"Help of the format \"%s\" is not opened: not a web address or an existing file.",
              helpFormat.GetString());
      break;
  }
}
