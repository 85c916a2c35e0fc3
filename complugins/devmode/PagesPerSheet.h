// Pages per sheet of the data model's N-up values.
#pragma once

#include "platform/WinTypes.h"

// Pages per sheet of an N-up value of the data model: 7241 -> 2, 7242 -> 4,
// 7243 -> 6, 7244 -> 9, 7245 -> 16, every other value 1.
DWORD GetPagesPerSheet(DWORD dwNupValue);
