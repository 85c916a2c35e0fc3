// The scripted use of the per-PDEV item store by our workflow libraries, as
// the printer's data says. At EnablePDEV and at every injection point the
// workflow object runs it on the store it is handed:
//
//   "PrinterDriverData\WorkflowLibrary\Items"       each value is named by
//       an item id in decimal ("7", "-2") and stored under that id: a
//       REG_DWORD as a number, a REG_SZ as a text (without its own
//       terminator), REG_BINARY as bytes;
//   "PrinterDriverData\WorkflowLibrary\ItemCopies"  each value is named by
//       a target id and holds a REG_DWORD source id: the source item, when
//       present, is read and stored again under the target id.
//
// The writes come before the copies. A value whose name is not an id, or
// whose type does not fit, is skipped with a trace.
#pragma once

#include "platform/WinTypes.h"

class PdevItemStore;

namespace WorkflowItemScript {

inline constexpr const WCHAR* ITEMS_KEY = u"PrinterDriverData\\WorkflowLibrary\\Items";
inline constexpr const WCHAR* ITEM_COPIES_KEY = u"PrinterDriverData\\WorkflowLibrary\\ItemCopies";

// Runs the printer's script on the store; nothing when either is null.
void Run(HANDLE hPrinter, PdevItemStore* pStore);

}  // namespace WorkflowItemScript
