// The workflow library loader: which of the workflow libraries Tesmar (type
// 1), Vorlek (2) and Dormek (3) a printer needs, loading it from the
// plug-in's own folder at most once per process and type (the module slots
// of WorkflowModuleSlot.h), and making and releasing the library's object.
//
// The printer's type is cached in its printer data "QWorkflowDLL" (REG_DWORD);
// when that is missing, unreadable, 0 or no workflow type at all, the type is
// found again among the driver's files and written back.
//
// Failures are reported as failed assertions and end with no object.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class WorkflowBase;

// The printer data value that caches the printer's workflow type.
inline constexpr const WCHAR* WORKFLOW_TYPE_VALUE_NAME = u"QWorkflowDLL";

// The library file of a workflow type ("Tesmar.dll" for 1); null for a value
// that is no workflow type.
const WCHAR* WorkflowLibraryFileName(DWORD dwWorkflowType);

// Makes the printer's workflow object. Nothing happens when pWorkflowObj is
// already set. Otherwise, on return, either both are set (the module is the
// library that made the object, held by its slot) or both are null.
void GetWorkflowObject(HANDLE hPrinter, HMODULE& rhModule, WorkflowBase*& pWorkflowObj);

// Gives the object back to the library that made it; does nothing when
// either is null. The references are left for the caller to clear; the
// module stays loaded in its slot.
void ReleaseWorkflowObject(HMODULE& rhModule, WorkflowBase*& pWorkflowObj);

// The workflow type named by the driver's files (0 when none), stored in
// "QWorkflowDLL" when it is not 0.
DWORD CacheWorkflowDllName(HANDLE hPrinter);

// For type 1, 2 or 3: under the slot's lock, frees the module the slot held
// (if any) and stores the new handle (which may be null). Any other type
// does nothing.
void SetWorkflowModuleHandle(DWORD dwWorkflowType, HMODULE hModule);
