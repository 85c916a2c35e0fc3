// What a workflow library does for a printer, as the printer's data says
// (key "PrinterDriverData\WorkflowLibrary"; printer.def section
// [PrinterData PrinterDriverData\WorkflowLibrary]), and whether the library
// makes objects at all (machine-wide, HKEY_LOCAL_MACHINE
// "Software\Qelvo\WorkflowLibraries\<library name>").
//
// Printer data, each a REG_DWORD; a missing value gives the default:
//
//   WorkflowType              the type the object reports (default: the
//                             library's own type)
//   CommandResult             the HRESULT of every injection point
//                             (default E_NOTIMPL: the plug-in handles them)
//   JobDevmodeResult          the HRESULT of GetJobDevmode; S_OK hands back
//                             the job's devmode unchanged (default E_NOTIMPL)
//   RedirectedJobFileResult   the HRESULT of ProcessRedirectedJobFile; any
//                             answer but E_NOTIMPL means the library took
//                             the file (default E_NOTIMPL)
//   DataModelResult           the HRESULT of the three data-model updates
//                             (default E_NOTIMPL)
//   HandlesCoverPageAttributes   non-zero: the library writes the cover-page
//                             attributes itself (default 0)
//   LoadsCommonlyUsedDeviceFeatures   non-zero: the configuration names
//                             the commonly used device feature (default 0)
//
// and one text value (REG_SZ):
//
//   HelpLocation              where the printer's help lies, a location with
//                             one "%s" for the topic (default: the model's
//                             help pages folder followed by "\%s")
//
// and, under "PrinterDriverData\WorkflowLibrary\Values", one REG_DWORD per
// value code ("8", "11") that QueryWorkflowValue answers. The items the
// object writes into and copies within the per-PDEV item store are under
// "Items" and "ItemCopies" (WorkflowItemScript.h).
//
// Machine-wide: "CreateWorkflowObjects" REG_DWORD 0 makes
// "GetWorkflowObject" answer null (default: objects are made).
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

namespace WorkflowSettings {

inline constexpr const WCHAR* PRINTER_SETTINGS_KEY = u"PrinterDriverData\\WorkflowLibrary";
inline constexpr const WCHAR* PRINTER_VALUES_KEY = u"PrinterDriverData\\WorkflowLibrary\\Values";
inline constexpr const WCHAR* MACHINE_SETTINGS_KEY = u"Software\\Qelvo\\WorkflowLibraries\\";

// A REG_DWORD of the printer's settings key (or of another key of its
// printer data); the default when missing, of another type or unreadable.
DWORD ReadPrinterSetting(HANDLE hPrinter, const CQString& valueName, DWORD defaultValue);
bool ReadPrinterSetting(HANDLE hPrinter, const WCHAR* key, const CQString& valueName, DWORD& value);
HRESULT ReadResultSetting(HANDLE hPrinter, const CQString& valueName);

// Whether the library of that name makes objects (machine-wide switch).
bool CreatesWorkflowObjects(const CQString& libraryName);

}  // namespace WorkflowSettings
