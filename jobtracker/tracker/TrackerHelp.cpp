// TrackerDlg: the help and support pop-up of the menu bar, the help topics
// it and F1 open, and the About box.
#include <exception>

#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/HelpLinks.h"
#include "jobtracker/tracker/TrackerAbout.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"

namespace {

// Ids of settings read through the data model's feature services: 828 and 829 hold links as
// strings, 830 is an option whose value picks the support item's text.
constexpr int kFeatureDeviceWebPage = 828;
constexpr int kFeatureSupportPage = 829;
constexpr int kFeatureSupportBranding = 830;
constexpr int kBrandingTroubleshooting = 9830;
constexpr int kBrandingOnlineSupport = 9831;
constexpr int kValueUnspecified = 5001;
constexpr int kHelpMenuPosition = 2;

CQString Text(UINT id) { return TextResourceLoader::LoadStringW(id); }

// Families whose devices offer no support item (8434 only for products
// other than M116).
bool OffersSupportItem(int family, const CQString& productCode) {
  // Family 8434 with product code M116 passes this test and then the next one, since 8434 is not
  // listed there, so the item is offered. Family 11159 is refused whatever the product code.
  if (family == 8434 && productCode.View() != u"M116") return false;
  return family != 11159 && family != 11298 && family != 11322;
}

// The support item's text for the branding value.
CQString SupportItemText(int branding) {
  switch (branding) {
    case kBrandingTroubleshooting:
      return Text(2571);
    case kBrandingOnlineSupport:
      return Text(680);
    case kValueUnspecified:
      return CQString();
    // A value outside the three cases is reported and gives the same empty text as 5001, which
    // passes without a report.
    default:
      Q_ASSERT(0, u"Unsupported Branding for Support menu in Job Tracker");
      return CQString();
  }
}

// Opens the device's link in a string feature when it has one.
void OpenDeviceLinkOf(FeatureServices* services, int feature) {
  if (services == nullptr) return;
  CQString link;
  services->GetStringFeature(SettingIdentifier(feature)).GetValue(link);
  if (!link.IsEmpty()) jobtracker::OpenDeviceLink(link.View());
}

}  // namespace

// The pointer leads into the data model and is not owned by the caller; it must not be kept beyond
// the life of m_pDataModel.
FeatureServices* TrackerDlg::DataModelFeatureServices() const {
  return m_pDataModel != nullptr ? &m_pDataModel->GetFeatureServices() : nullptr;
}

// Can throw when there is no workflow library object, so both callers, HandleHelpMenu and OpenUrl,
// call it inside a try block.
CQString TrackerDlg::HelpLocation() {
  FeatureServices* services = DataModelFeatureServices();
  if (services == nullptr) return CQString();
  return m_WorkflowObject.GetWorkflowPtr()->GetHelpLocation(services);
}

void TrackerDlg::HandleHelpMenu() {
  FeatureServices* services = DataModelFeatureServices();
  bool helpAvailable = false;
  try {
    helpAvailable = !HelpLocation().IsBlank();
  } catch (const std::exception&) {
    // No workflow library object: there is no help to offer.
  }
  HMENU menu = CreatePopupMenu();
  // The help item stays in the menu but greyed when no location is known; it and About do not
  // depend on the device.
  AppendMenuW(menu, MF_STRING | (helpAvailable ? MF_ENABLED : MF_DISABLED | MF_GRAYED), kMenuHelp, Text(2596));
  AppendMenuW(menu, MF_STRING, kCommandAbout, Text(1887));
  if (services != nullptr && services->IsSettingAvailable(SettingIdentifier(kFeatureDeviceWebPage), true)) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kCommandDeviceWebPage, Text(2281));
  }
  // The tests run left to right, so the family and product code are asked only with feature
  // services present, and the branding is read only once the support page is known to be
  // available.
  if (services != nullptr &&
      OffersSupportItem(m_ProductData.GetControllerFamily(true), m_ProductData.GetPrinterProductUniqueId()) &&
      services->IsSettingAvailable(SettingIdentifier(kFeatureSupportPage), true)) {
    const int branding = services->GetOptionFeature(SettingIdentifier(kFeatureSupportBranding)).GetValue().GetValueEnum();
    AppendMenuW(menu, MF_STRING, kCommandSupport, SupportItemText(branding));
  }

  // TrackMenuBarPopup destroys the menu, so the handle must not be used or destroyed again after
  // this call. Its answer 0, nothing chosen, ends in the default case.
  switch (TrackMenuBarPopup(menu, kHelpMenuPosition)) {
    case kMenuHelp:
      if (TabBase* page = CurrentPage()) OpenUrl(page->GetHelpTopic());
      break;
    case kCommandAbout:
      ShowAboutBox(m_ProductData.GetModelName(), m_ProductData, m_bAlternateTitle, m_hDlg);
      break;
    case kCommandDeviceWebPage:
      OpenDeviceLinkOf(services, kFeatureDeviceWebPage);
      break;
    case kCommandSupport:
      OpenDeviceLinkOf(services, kFeatureSupportPage);
      break;
    default:
      break;
  }
}

void TrackerDlg::OpenUrl(const CQString& topic) {
  if (topic.IsBlank() || m_pDataModel == nullptr) return;
  try {
    // Both the location lookup and the opening are inside the try block, so a failure of either
    // takes the path below.
    jobtracker::OpenHelpTopic(HelpLocation().View(), topic.View());
  } catch (...) {
    // Sent rather than posted: the call returns only after the main window has handled the
    // message.
    SendMessageW(m_hMainWnd, jobtracker::WM_TRACKER_CLOSE, 0, 0);
  }
}
