// Ostrel's export for the rendering plug-in: the print-time devmode
// validation. Given the printer, the job's devmode and the core driver's
// helper, it builds the printer's rendering data model with the devmode's
// settings settled, writes the settled settings into the devmode's bytes
// and hands the model to the caller, who owns it from then on and deletes
// it through its virtual destructor while this library is loaded.
//
// The printer's data can script the answer for tests: the string
// "PrintTimeValidationScript" under "PrinterDriverData" set to "null" makes
// the call answer null; "same" answers the object handed out last while it
// still lives. Built with OSTREL_WITHOUT_EXPORT, the module lacks the
// export (the test build of a library without it).
#include "complugins/ostrel/RenderingDataModel.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Printer.h"
#include "platform/PrintCoreHelper.h"

#ifndef OSTREL_WITHOUT_EXPORT

namespace {

constexpr const WCHAR* SCRIPT_KEY = u"PrinterDriverData";
constexpr const WCHAR* SCRIPT_VALUE = u"PrintTimeValidationScript";

WorkflowWrapperWithRenderingDataModel* Validate(HANDLE hPrinter, DEVMODEW* pDevmode) {
  const CQString script = Printer(hPrinter).GetPrinterDataString(SCRIPT_KEY, SCRIPT_VALUE);
  if (script == u"null") return nullptr;
  if (script == u"same") {
    if (RenderingDataModel* pLast = RenderingDataModel::LastLive()) return pLast;
  }
  return RenderingDataModel::Create(hPrinter, pDevmode).release();
}

}  // namespace

// The caller's helper is not used: the model works on a copy of the
// devmode, which the helper does not reach.
extern "C" __attribute__((visibility("default"))) WorkflowWrapperWithRenderingDataModel*
QelvoUiInstantiateDataModelAndValidatePrintTimeDevmode(HANDLE hPrinter, DEVMODEW* pDevmode,
                                                       IPrintCoreHelper* /*pHelper*/) {
  // Nothing may leave the library through a C export: a model that cannot
  // be built is no model.
  try {
    return Validate(hPrinter, pDevmode);
  } catch (...) {
    return nullptr;
  }
}

#endif  // OSTREL_WITHOUT_EXPORT
