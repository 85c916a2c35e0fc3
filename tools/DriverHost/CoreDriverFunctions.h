// The core driver's own DDI functions as the host hands them to the
// plug-in's EnablePDEV (DRVENABLEDATA): one entry for each function the
// plug-in may hook, each a function that only counts its calls and answers
// TRUE. An option leaves some of them out, as a driver that has no such
// function would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/PrinterDdi.h"

namespace driverhost {

// "PlgBlt" for INDEX_DrvPlgBlt; "#<number>" for a function without a name.
std::string DdiFunctionName(ULONG index);
// The number of a function by its name; none for an unknown name.
std::optional<ULONG> DdiFunctionIndex(const std::string& name);

class CoreDriverFunctions {
 public:
  // Throws HostError for an unknown name.
  explicit CoreDriverFunctions(const std::vector<std::string>& omitted);
  CoreDriverFunctions(const CoreDriverFunctions&) = delete;
  CoreDriverFunctions& operator=(const CoreDriverFunctions&) = delete;

  DRVENABLEDATA* EnableData() { return &m_enableData; }
  // The entry's function, or null when the table leaves it out.
  PFN FunctionOf(ULONG index) const;
  // How often the function of that number was called in this process.
  static ULONG CallsOf(ULONG index);

 private:
  std::vector<DRVFN> m_functions;
  DRVENABLEDATA m_enableData{};
};

}  // namespace driverhost
