// The table of core driver functions that a test hands to the plug-in's
// EnablePDEV: the functions it records, less those left out, as a driver
// without such a function would hand them.
#pragma once

#include <span>
#include <vector>

#include "platform/PrinterDdi.h"

namespace testsupport {

class CoreFunctionTable {
 public:
  CoreFunctionTable(std::span<const DRVFN> all, const std::vector<ULONG>& omitted);
  CoreFunctionTable(const CoreFunctionTable&) = delete;
  CoreFunctionTable& operator=(const CoreFunctionTable&) = delete;

  DRVENABLEDATA* EnableData() { return &m_enableData; }

 private:
  std::vector<DRVFN> m_functions;
  DRVENABLEDATA m_enableData{};
};

}  // namespace testsupport
