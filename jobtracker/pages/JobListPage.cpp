/*
 * Shared base for the job pages: it builds the list control and handles the choice between the
 * user's own jobs and all jobs. The menu shows the stored choice as a check mark, and picking an
 * entry stores the new choice and then has the derived page refill its list.
 */
#include "jobtracker/pages/JobListPage.h"

#include "jobtracker/pages/JobListRows.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

JobListPage::JobListPage(HWND tabCtrl, const ProductData* productData, const CQString& printerName,
                         FeatureServices* featureServices)
    : TabBase(tabCtrl, productData, printerName),
      m_strUserName(User::GetCurrentUserName()),
      m_pFeatureServices(featureServices) {}

JobListPage::~JobListPage() = default;

void JobListPage::CreateList(int controlId, const std::vector<JobListColumn>& columns) {
  m_pUIServices = std::make_unique<UIServices>();
  m_pUIServices->InitDialogConversion(m_hTabCtrl);
  m_pListView = std::make_unique<UIListViewControl>(m_hTabCtrl, controlId, PageArea(), nullptr, true, nullptr,
                                                    0x10000, 0);
  for (const JobListColumn& column : columns) {
    m_pListView->insertColumn(TextResourceLoader::LoadStringW(column.title), column.width);
  }
  if (HWND list = m_pListView->getWindow()) {
    // Exclusive or flips the border bit rather than clearing it, so the result depends on the
    // control having been created with a border.
    SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) ^ WS_BORDER);
  }
}

BOOL JobListPage::AddMenuItems(HMENU menu, bool isCurrentPage) {
  // Returns 0 for a page that is not current and 1 for the current one, even with a null menu,
  // where nothing is inserted.
  if (!isCurrentPage) return 0;
  if (menu == nullptr) return 1;
  const bool onlyMine = jobtracker::ReadOnlyMyJobs(m_User);
  const struct {
    UINT id;
    UINT text;
    bool checked;
  } items[] = {{kCommandOnlyMyJobs, 831, onlyMine}, {kCommandAllJobs, 2093, !onlyMine}};
  // Inserting by position puts the entries at 0 and 1, ahead of whatever the menu already holds.
  UINT position = 0;
  for (const auto& item : items) {
    CQString text = TextResourceLoader::LoadStringW(item.text);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    info.fType = MFT_STRING;
    info.fState = item.checked ? MFS_CHECKED : MFS_UNCHECKED;
    info.wID = item.id;
    // The menu copies the string during the insert, so the local text only has to live until that
    // call returns.
    info.dwTypeData = const_cast<LPWSTR>(text.GetString());
    info.cch = static_cast<UINT>(text.GetLength());
    InsertMenuItemW(menu, position++, TRUE, &info);
  }
  return 1;
}

bool JobListPage::HandleListChoice(UINT message, WPARAM wParam) {
  if (message != WM_COMMAND) return false;
  const UINT command = LOWORD(wParam);
  if (command != kCommandOnlyMyJobs && command != kCommandAllJobs) return false;
  // The choice must be stored before the refresh, because filling the list reads it back from the
  // user's store. Command 4000 stores true and 4001 stores false.
  jobtracker::StoreOnlyMyJobs(m_User, command == kCommandOnlyMyJobs);
  RefreshJobList();
  return true;
}

bool JobListPage::DeviceTimesInLocalZone() const {
  // Without product data the answer is false, so times and row order are treated as for an
  // ordinary device.
  return m_pProductData != nullptr && !m_pProductData->GetInfo(CQString(u"QBDS_SUPPORT")).IsBlank();
}
