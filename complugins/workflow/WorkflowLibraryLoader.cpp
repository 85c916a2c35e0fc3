#include "complugins/workflow/WorkflowLibraryLoader.h"

#include <cstring>

#include "complugins/module/ModuleInstance.h"
#include "complugins/tracing/TimingMark.h"
#include "complugins/workflow/WorkflowLibraryFile.h"
#include "complugins/workflow/WorkflowModuleSlot.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "outside/WorkflowLibrary/WorkflowLibraryExports.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/WinError.h"

namespace {

constexpr const WCHAR* kLoaderMethod = u"GetWorkflowObject";

// The workflow type stored in the printer's data: 0 when the value is
// missing, not a REG_DWORD, or holds no workflow type (a value outside 1 to
// 3 names no library, so it counts as not cached and no path is made of it).
DWORD ReadCachedWorkflowType(HANDLE hPrinter) {
  Printer printer(hPrinter);
  if (printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
          WORKFLOW_TYPE_VALUE_NAME) == nullptr) {
    return WorkflowBase::WFT_UNKNOWN;
  }
  if (printer.GetPrinterDataType() != REG_DWORD || printer.GetPrinterDataSize() < sizeof(DWORD)) {
    Q_ASSERT(0, u"GetWorkflowObject: 1st try: QWorkflowDLL reg entry not of type REG_DWORD!");
    return WorkflowBase::WFT_UNKNOWN;
  }
  DWORD dwStored = 0;
  std::memcpy(&dwStored, printer.GetPrinterDataPtr(), sizeof(dwStored));
  if (WorkflowLibraryFileName(dwStored) == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"QWorkflowDLL holds %lu, which is no workflow type; it is recalculated.",
            dwStored);
    return WorkflowBase::WFT_UNKNOWN;
  }
  return dwStored;
}

// The library of a workflow type in the plug-in's own folder. Empty folder
// part when the plug-in's module handle is not known: such a path is not
// absolute and is refused before anything is loaded.
CQString WorkflowLibraryPath(DWORD dwWorkflowType) {
  return GetPluginModuleFolder() + WorkflowLibraryFileName(dwWorkflowType);
}

HMODULE LoadWorkflowLibrary(const CQString& path) {
  CQString reason;
  if (!IsLoadableWorkflowLibraryFile(path, reason)) {
    const DWORD error = GetLastError();
    Q_TRACE(DebugMessageCategory::INFO, u"The workflow library %s is not loaded: %s.", path, reason);
    SetLastError(error);
    return nullptr;
  }
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Writes the type through a handle that may change printer data: the
// caller's handle may have been opened for use only, and then the printer is
// opened again with the rights its user has.
void StoreWorkflowType(HANDLE hPrinter, DWORD dwWorkflowType) {
  Printer printer(hPrinter);
  const BYTE* data = reinterpret_cast<const BYTE*>(&dwWorkflowType);
  DWORD result =
      printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
          WORKFLOW_TYPE_VALUE_NAME, REG_DWORD, data, sizeof(dwWorkflowType));
  if (result == ERROR_ACCESS_DENIED && printer.CreateAllAccessHandle()) {
    result = printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
        WORKFLOW_TYPE_VALUE_NAME, REG_DWORD, data, sizeof(dwWorkflowType));
  }
  if (result != ERROR_SUCCESS) {
    Q_TRACE(DebugMessageCategory::INFO, u"QWorkflowDLL could not be stored (error %lu).", result);
  }
}

}  // namespace

const WCHAR* WorkflowLibraryFileName(DWORD dwWorkflowType) {
  switch (dwWorkflowType) {
    case WorkflowBase::WFT_TESMAR:
      return u"Tesmar.dll";
    case WorkflowBase::WFT_VORLEK:
      return u"Vorlek.dll";
    case WorkflowBase::WFT_DORMEK:
      return u"Dormek.dll";
    default:
      return nullptr;
  }
}

void SetWorkflowModuleHandle(DWORD dwWorkflowType, HMODULE hModule) {
  WorkflowModuleSlot* slot = GetWorkflowModuleSlot(dwWorkflowType);
  if (slot != nullptr) slot->SetModule(hModule);
}

void GetWorkflowObject(HANDLE hPrinter, HMODULE& rhModule, WorkflowBase*& pWorkflowObj) {
  if (pWorkflowObj != nullptr) return;
  RecordTimingMark(kLoaderMethod, __LINE__);

  Q_TRACE(DebugMessageCategory::INFO, u"Initialize the TextResourceLoader with the printer handle 0x%lx",
          reinterpret_cast<ULONG_PTR>(hPrinter));
  TextResourceLoader::Initialize(hPrinter, true);
  Q_TRACE(DebugMessageCategory::INFO, u"TextResourceLoader initialized");

  DWORD dwWorkflowType = WorkflowBase::WFT_UNKNOWN;
  // The module this very call loaded; only that one is released again when
  // no object comes of it. A module taken from its slot may serve objects
  // that are still alive.
  HMODULE hLoadedHere = nullptr;
  CQString path;
  try {
    dwWorkflowType = ReadCachedWorkflowType(hPrinter);
    WorkflowModuleSlot* slot = GetWorkflowModuleSlot(dwWorkflowType);
    rhModule = slot != nullptr ? slot->GetModule() : nullptr;

    if (dwWorkflowType == WorkflowBase::WFT_UNKNOWN) {
      RecordTimingMark(kLoaderMethod, __LINE__, u"WFT_UNKNOWN");
      Q_ASSERT(dwWorkflowType != WorkflowBase::WFT_UNKNOWN,
               u"GetWorkflowObject: Failed reading QWorkflowDLL from PrinterDriverData. If the value actually "
               u"exists, then this is probably caused by an OS bug. See Tulk00202243. Driver will recalculate the "
               u"value and recover gracefully.");
      dwWorkflowType = CacheWorkflowDllName(hPrinter);
      Q_ASSERT(dwWorkflowType != WorkflowBase::WFT_UNKNOWN,
               u"GetWorkflowObject: Unknown workflow type.\n\n\t(Assertion added 12-NOV-08.)");
    }

    if (rhModule == nullptr && dwWorkflowType != WorkflowBase::WFT_UNKNOWN) {
      RecordTimingMark(kLoaderMethod, __LINE__, u"load the workflow DLL");
      path = WorkflowLibraryPath(dwWorkflowType);
      rhModule = LoadWorkflowLibrary(path);
      if (rhModule != nullptr) {
        hLoadedHere = rhModule;
        SetWorkflowModuleHandle(dwWorkflowType, rhModule);
      } else {
        const DWORD error = GetLastError();
        Q_ASSERT(rhModule, u"Unable to load the workflow DLL: %s.\n\t%s", path,
                 QelvoUtilities::FormatLastErrorDisplayString(error, true));
      }
    }

    if (rhModule != nullptr) {
      RecordTimingMark(kLoaderMethod, __LINE__, u"get the workflow object");
      auto GetWorkflowObj =
          reinterpret_cast<PFN_GetWorkflowObject>(GetProcAddress(rhModule, WORKFLOW_EXPORT_GET_OBJECT));
      if (GetWorkflowObj == nullptr) {
        const DWORD error = GetLastError();
        Q_ASSERT(GetWorkflowObj, u"GetProcAddress failed for 'GetWorkflowObject'. Last error:%s\n\t(Assertion added 12-NOV-08.)",
                 QelvoUtilities::FormatLastErrorDisplayString(error, true));
      } else {
        pWorkflowObj = GetWorkflowObj(nullptr);
        if (pWorkflowObj == nullptr) {
          const DWORD error = GetLastError();
          Q_ASSERT(pWorkflowObj, u"GetWorkflowObj failed for: %s.\n\tLast error:%s\n\t(Assertion added 12-NOV-08.)",
                   path, QelvoUtilities::FormatLastErrorDisplayString(error, true));
        } else {
          RecordTimingMark(kLoaderMethod, __LINE__, u"set the printer handle");
          pWorkflowObj->SetPrinterHandle(hPrinter);
        }
      }
    }
  } catch (const QelvoException& exception) {
    QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__, __PRETTY_FUNCTION__);
  }

  if (pWorkflowObj == nullptr && rhModule != nullptr) {
    if (hLoadedHere == rhModule) {
      WorkflowModuleSlot* slot = GetWorkflowModuleSlot(dwWorkflowType);
      if (slot != nullptr) slot->ReleaseModuleIfHeld(rhModule);
    }
    rhModule = nullptr;
  }
}

DWORD CacheWorkflowDllName(HANDLE hPrinter) {
  DWORD dwWorkflowType = WorkflowBase::WFT_UNKNOWN;
  try {
    // File names do not depend on case: both sides are compared in lower case.
    CQString files = PrintDriver::GetDriverFiles(hPrinter, PrintDriver::DRIVER_FILE_DEPENDENT, CQString());
    files.MakeLower();
    for (DWORD type = WorkflowBase::WFT_TESMAR; type <= WorkflowBase::WFT_DORMEK; ++type) {
      CQString name(WorkflowLibraryFileName(type));
      name.MakeLower();
      if (files.Find(name) >= 0) {
        dwWorkflowType = type;
        break;
      }
    }
  } catch (const QelvoException& exception) {
    Q_TRACE(DebugMessageCategory::INFO, u"The driver's files could not be searched: %s",
            exception.GetExceptionMesage());
  }
  if (dwWorkflowType != WorkflowBase::WFT_UNKNOWN) {
    try {
      StoreWorkflowType(hPrinter, dwWorkflowType);
    } catch (const QelvoException&) {
      // The type is still answered; the next call searches again.
    }
  }
  return dwWorkflowType;
}

void ReleaseWorkflowObject(HMODULE& rhModule, WorkflowBase*& pWorkflowObj) {
  RecordTimingMark(u"ReleaseWorkflowObject", __LINE__);
  if (rhModule == nullptr || pWorkflowObj == nullptr) return;
  auto ReleaseWorkflowObj =
      reinterpret_cast<PFN_ReleaseWorkflowObject>(GetProcAddress(rhModule, WORKFLOW_EXPORT_RELEASE_OBJECT));
  if (ReleaseWorkflowObj == nullptr) {
    const DWORD error = GetLastError();
    Q_ASSERT(ReleaseWorkflowObj, u"GetProcAddress() failed for ReleaseWorkflowObject().\n\n%s",
             QelvoUtilities::FormatLastErrorDisplayString(error, true));
    return;
  }
  ReleaseWorkflowObj(pWorkflowObj);
}
