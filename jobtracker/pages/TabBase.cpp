/*
 * Gives the tracker's pages their common base: the constructor keeps the tab control, product data
 * and printer name and forms the printer's temporary path, PageArea measures the room under the
 * tab row, and the default handlers report that nothing was handled.
 */
#include "jobtracker/pages/TabBase.h"

#include "platform/TempFiles.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/TabControl.h"

namespace jobtracker {

CQString CleanPrinterNameForPath(const CQString& printerName) {
  std::u16string cleaned;
  for (char16_t unit : printerName.View()) {
    // "Office: 2/A" becomes "Office2A".
    if (std::u16string_view(u" :*?<>\"|\\/").find(unit) == std::u16string_view::npos) cleaned.push_back(unit);
  }
  return CQString(cleaned);
}

}  // namespace jobtracker

TabBase::TabBase(HWND tabCtrl, const ProductData* productData, const CQString& printerName)
    : m_hTabCtrl(tabCtrl), m_pProductData(productData), m_strPrinterName(printerName) {
  WCHAR folder[260 + 1] = {};
  const DWORD length = GetTempPathW(260, folder);
  // GetTempPathW answers 0 on failure and the needed size when the buffer is too small, so other
  // lengths alone mean a usable folder.
  if (length > 0 && length < 260) {
    m_strTempPath = CQString(folder, static_cast<int>(length)) + jobtracker::CleanPrinterNameForPath(printerName);
  }
}

TabBase::~TabBase() = default;

LRESULT TabBase::OnCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)message;
  (void)wParam;
  (void)lParam;
  return 0;
}

BOOL TabBase::AddMenuItems(HMENU menu, bool isCurrentPage) {
  (void)menu;
  (void)isCurrentPage;
  return 0;
}

RECT TabBase::PageArea() const {
  RECT area{};
  GetClientRect(m_hTabCtrl, &area);
  RECT tab{};
  SendMessageW(m_hTabCtrl, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  // With the first tab ending at 24 and a client height of 400, the page runs from 27 to 397.
  area.top = tab.bottom + 3;
  area.bottom -= 3;
  return area;
}
