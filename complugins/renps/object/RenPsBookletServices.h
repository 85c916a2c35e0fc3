// What the PostScript plug-in gives the booklet feature while it imposes a
// redirected job: the insertion generators' custom-size answer for the
// job's sheet, and the ResetDC flag of its per-PDEV state.
#pragma once

#include "complugins/booklet/BookletRespoolServices.h"

class RenPsBookletServices final : public BookletRespoolServices {
 public:
  // Custom when the paper database has no record of the sheet: the chosen
  // output paper's when the job is scaled to one, else the devmode's.
  bool IsCustomPageSize(HANDLE hPrinter, QDevmode& devmode) override;
  BYTE* ResetDcFlag(PDEVOBJ pdevobj) override;
};
