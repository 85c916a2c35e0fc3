// The library's exports: the COM entry points through which the driver gets
// the plug-in's class factory and asks whether the library may be unloaded,
// and one hook for tests. Everything else of the library stays hidden.
#pragma once

#include "platform/Guid.h"
#include "platform/Unknown.h"
#include "platform/WinTypes.h"

#define PORMEL_EXPORT extern "C" __attribute__((visibility("default")))

// The process attach and detach; TRUE for every reason.
BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

// The class factory of the plug-in's class id (CLSID_OEMRENDER) as the
// interface asked for; CLASS_E_CLASSNOTAVAILABLE for another class.
PORMEL_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_FALSE while a plug-in object is alive or the server is locked, else S_OK.
PORMEL_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow();

// For tests: runs DllMain's attach or detach again, or reads the library's
// counts. Answers what DllMain answered, or the count; -1 for an unknown
// request.
enum PormelTestRequest : DWORD {
  PORMEL_TEST_PROCESS_ATTACH = 1,
  PORMEL_TEST_PROCESS_DETACH = 2,
  PORMEL_TEST_LIVE_OBJECTS = 3,
  PORMEL_TEST_TRACKED_RENPS = 4,
  PORMEL_TEST_TRACKED_PDEVS = 5,
};
PORMEL_EXPORT LONG PormelTestHook(DWORD dwRequest);

// For tests: the stand-ins of the stream's start (RenBase.h). pszJobTicket,
// when not null, is the ticket that the job-ticket step answers from now on;
// fValidationFails makes the print-time devmode validation fail at once,
// without the user-interface library.
PORMEL_EXPORT void PormelTestSetStreamStartStandIns(const char* pszJobTicket, BOOL fValidationFails);
