/*
 * Supplies a page that has just a title and a help topic, both chosen by page id: the constructor
 * loads the title once, and the topic is looked up at each request. An id other than the
 * active-jobs and completed-jobs ones gets the texts of the status page.
 */
#include "jobtracker/pages/PlaceholderPage.h"

#include "jobtracker/tracker/TrackerPages.h"
#include "outside/Brannel/TextResourceLoader.h"

namespace {

UINT TitleText(int pageId) {
  switch (pageId) {
    case jobtracker::kActiveJobsPageId:
      return 1253;
    case jobtracker::kCompletedJobsPageId:
      return 1505;
    default:
      return 1263;
  }
}

const WCHAR* HelpTopic(int pageId) {
  switch (pageId) {
    case jobtracker::kActiveJobsPageId:
      return u"db_active_jobs";
    case jobtracker::kCompletedJobsPageId:
      return u"db_completed_jobs";
    default:
      return u"db_status_device";
  }
}

}  // namespace

CQString PlaceholderPage::GetHelpTopic() { return CQString(HelpTopic(m_nPageId)); }

PlaceholderPage::PlaceholderPage(int pageId, HWND tabCtrl, const ProductData* productData, const CQString& printerName)
    : TabBase(tabCtrl, productData, printerName), m_nPageId(pageId) {
  m_strTitle = TextResourceLoader::LoadStringW(TitleText(pageId));
}
