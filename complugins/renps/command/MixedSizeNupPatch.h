// The mixed-size N-up patch of the page setup. When a page of an N-up job
// changes its page-level settings (paper size, tray, media), the driver's
// N-up procedures would finish the sheet early; the patch makes the next
// "finalpage" call do nothing once, so the page joins the current sheet.
//
// One object serves one command call at BEGINPAGESETUP: the patch is due
// before a triggering record (features 12, 46, 174, 175, 193) when the
// list still holds a page-level record of the page setup and no decision
// was taken yet in this call; or, whatever was decided, before each
// triggering record of point 5001 after page 1. It is written only for
// more than one page per sheet.
#pragma once

#include <string_view>

#include "complugins/insertion/PdlInsertion.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "platform/WinTypes.h"

class MixedSizeNupPatch {
 public:
  // The patch's PostScript, 205 bytes.
  static constexpr std::string_view TEXT =
      "\r\n%%QlvMixedSizeNup\r\n/finalpage where{begin\r\ncurrentdict /finalpage_orig known not "
      "{/finalpage_orig /finalpage load def} if\r\nfinalpage_orig\r\n/finalpage {/finalpage /finalpage_orig "
      "load def} def\r\nend } if\r\n";
  // The N-up value of one page per sheet.
  static constexpr DWORD ONE_PAGE_PER_SHEET = 7240;

  // Whether the record's feature is one whose change splits an N-up sheet.
  static bool IsTrigger(LONG featureId);
  // Whether the patch is due before the record just taken from the list on
  // page dwPage (asked after the record was taken); a due answer counts as
  // this call's decision.
  bool IsDueBefore(const PdlInsertion& record, QPdlInsertionData& list, DWORD dwPage);

 private:
  bool m_fDecided = false;
};

static_assert(MixedSizeNupPatch::TEXT.size() == 205);
