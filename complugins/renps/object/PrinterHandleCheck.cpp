/*
 * Asks the spooler about the handle and turns a refusal into an assertion report and a false
 * result, leaving it to the caller to skip its callback.
 */
#include "complugins/renps/object/PrinterHandleCheck.h"

#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"

bool CheckPrinterHandleForCallback(HANDLE hPrinter) {
  if (Printer::TestPrinterHandle(hPrinter)) return true;
  // The condition is the constant 0, so the assertion fails whenever this line is reached.
  Q_ASSERT(0,
           u"The printer handle failed a sanity-check spooler API test. The driver cannot handle this callback "
           u"without a valid handle and will skip it and return E_FAIL. \n\nIf you just switched to a different "
           u"driver in Properties, pressed Apply, and the old driver was called again, the OS should not have "
           u"called the previous driver anyway, and this will be fine.\n\n%s\n\nNew assertion added 29-SEP-09.",
           u"The spooler does not know the printer handle.");
  return false;
}
