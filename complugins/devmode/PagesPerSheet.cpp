/*
 * A stateless switch whose default makes 0 and unlisted values count as one page, never zero.
 */
#include "complugins/devmode/PagesPerSheet.h"

DWORD GetPagesPerSheet(DWORD dwNupValue) {
  switch (dwNupValue) {
    case 7241:
      return 2;
    case 7242:
      return 4;
    case 7243:
      return 6;
    case 7244:
      return 9;
    case 7245:
      return 16;
    default:
      return 1;
  }
}
