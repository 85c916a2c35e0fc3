// The standard page sizes every page-size dictionary starts with: value,
// stable name, page-size type, width and length, display units, Windows
// paper number, Windows form name, Adobe (PPD) name, shown text and
// print-schema media-size name.
#pragma once

#include <vector>

#include "outside/Coldra/PageSizeDictionaryEntry.h"

namespace coldra::detail {

constexpr int VAL_PAGE_SIZE_LETTER = 6430;
constexpr int VAL_PAGE_SIZE_A4 = 6436;

// Every standard size, in dictionary order (Letter and A4 first).
const std::vector<PageSizeDictionaryEntry>& StandardPageSizes();
// Gives the standard sizes' values their stable names and texts (once).
void RegisterStandardPageSizeNames();

}  // namespace coldra::detail
