/*
 * Copies the driver functions that are not left out and describes the copy in a DRVENABLEDATA.
 */
#include "tests/support/CoreFunctionTable.h"

#include <algorithm>

namespace testsupport {

CoreFunctionTable::CoreFunctionTable(std::span<const DRVFN> all, const std::vector<ULONG>& omitted) {
  for (const DRVFN& function : all) {
    if (std::find(omitted.begin(), omitted.end(), function.iFunc) == omitted.end()) m_functions.push_back(function);
  }
  m_enableData.iDriverVersion = 0x00030000;
  m_enableData.c = static_cast<ULONG>(m_functions.size());
  // Taken once the vector is complete, because growth could move its elements.
  m_enableData.pdrvfn = m_functions.data();
}

}  // namespace testsupport
