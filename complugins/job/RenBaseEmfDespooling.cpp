// The printer's EMF despooling setting, turned from 1 back to 0 at the
// start of each job's stream so the job renders where the plug-in runs.
//
// The write needs the right to administer the printer. It is made as the
// caller, never as the spooler's own account: a caller without the right is
// refused by the spooler, and that refusal is silent.
#include <cstring>
#include <exception>

#include "complugins/job/RenBase.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/RegistryKey.h"

namespace {

// The diagnostic counters of the job start.
constexpr DWORD COUNTER_APPLICATION_PROCESS = 67;
constexpr DWORD COUNTER_SPOOLER_PROCESS = 68;
constexpr DWORD COUNTER_SETTING_RESET = 69;
constexpr DWORD COUNTER_CLIENT_RENDERING_POLICY = 70;
constexpr DWORD COUNTER_OTHER_PROCESS = 71;
constexpr DWORD COUNT_OF_A_JOB = 1000;

const WCHAR* const EMF_DESPOOLING_SETTING = u"EmfDespoolingSetting";
const WCHAR* const POLICY_KEY = u"Software\\Policies\\Microsoft\\Windows NT\\Printers";
const WCHAR* const POLICY_VALUE = u"ForceCSREMFDespooling";
constexpr REGSAM POLICY_KEY_ACCESS = 0x20019;

DWORD ProcessCounter() {
  if (DriverLoadedContext::IsSpoolerContext() || DriverLoadedContext::IsPrintIsolationHostContext()) {
    return COUNTER_SPOOLER_PROCESS;
  }
  if (DriverLoadedContext::IsApplicationOrSplWow64Context()) return COUNTER_APPLICATION_PROCESS;
  return COUNTER_OTHER_PROCESS;
}

// The printer data value as a number: its first four bytes, zero-extended
// when it is shorter.
DWORD ReadNumber(const Printer& printer) {
  DWORD value = 0;
  const DWORD size = printer.GetPrinterDataSize();
  std::memcpy(&value, printer.GetPrinterDataPtr(), size < sizeof(value) ? size : sizeof(value));
  return value;
}

}  // namespace

bool RenBase::ForceRenderPrintJobsOnClientComputersOn(HANDLE hPrinter) {
  try {
    Printer printer(hPrinter);
    const CQString printerName = printer.GetPrinterName();
    QelvoUtilities::IncrementProcmonDiagnosticCounter(printerName, ProcessCounter(), COUNT_OF_A_JOB);

    // The machine's policy is only counted; the open's own answer is kept
    // apart from the policy's value.
    LONG policy = 0;
    RegistryKey policyKey;
    LONG openResult = 0;
    if (policyKey.OpenRegistryKey(RegistryKey::ROOT_LOCAL_MACHINE, CQString(POLICY_KEY), POLICY_KEY_ACCESS,
                                  &openResult)) {
      policy = policyKey.GetLongValue(CQString(POLICY_VALUE), 0);
    }
    if (policy == 1) {
      QelvoUtilities::IncrementProcmonDiagnosticCounter(printerName, COUNTER_CLIENT_RENDERING_POLICY, COUNT_OF_A_JOB);
    }

    if (printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
            CQString(EMF_DESPOOLING_SETTING)) == nullptr) {
      return false;
    }
    if (ReadNumber(printer) != 1) return true;

    // As the caller: the reopen with all access succeeds only for a user
    // who may administer the printer; otherwise the write goes through the
    // caller's handle and is refused.
    printer.CreateAllAccessHandle();
    const DWORD zero = 0;
    const DWORD result =
        printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
            CQString(EMF_DESPOOLING_SETTING), REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero));
    if (result != ERROR_SUCCESS && result != ERROR_ACCESS_DENIED) {
      Q_ASSERT(false, u"Failed trying to set 'EmfDespoolingSetting' to 0 in PrinterDriverData: %s",
               QelvoUtilities::FormatLastErrorDisplayString(result, false));
    }
    QelvoUtilities::IncrementProcmonDiagnosticCounter(printerName, COUNTER_SETTING_RESET, 1);
    return false;
  } catch (const std::exception& exception) {
    QelvoException::DisplayExceptionMessage(
        nullptr, exception, __FILE__, __LINE__, __PRETTY_FUNCTION__,
        CQString(u"Exception thrown while trying to set 'EmfDespoolingSetting' to 0 in PrinterDriverData."));
    return false;
  }
}
