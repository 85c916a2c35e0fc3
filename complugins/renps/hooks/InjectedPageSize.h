// The page sizes that applications announce in the PostScript they inject
// with POSTSCRIPT_INJECTION: at the setup and page-setup points the
// injected text is searched for "*CustomPageSize True <width> <length>"
// (points) or "*PageSize <keyword>", whose keyword is looked up among the
// standard and envelope sizes by its PostScript name. A size found is kept
// in the PDEV's insertion list for the page the injection names, replacing
// an earlier size of that page.
//
// Outside bytes: an input shorter than its 8-byte head is not searched,
// and no search reads past the input's size, whatever the head's
// DataBytes claims. Custom numbers are kept only when both are finite and
// above 0 (the list applies its own bounds after that); anything else is
// reported and nothing is kept.
#pragma once

#include <optional>
#include <string_view>

#include "complugins/insertion/QPdlInsertionData.h"
#include "outside/Brannel/Dimension.h"
#include "platform/WinTypes.h"

namespace ddihook {

struct InjectedPageSize {
  Dimension width;
  Dimension length;
};

// The size that the injected PostScript text (the bytes after the head)
// announces; none when it announces none that can be kept. Parse failures
// are reported as failed assertions.
std::optional<InjectedPageSize> FindInjectedPageSize(std::string_view text);

// The whole capture of one POSTSCRIPT_INJECTION input (head and bytes, as
// the escape's input): traced, and a size found at points 16, 17, 101 or
// 102 kept for the head's page number. Answers whether a size was kept.
bool CaptureInjectedPageSize(QPdlInsertionData& list, const void* pvIn, ULONG cjIn);

}  // namespace ddihook
