// DEVOBJ (PDEVOBJ): what the core printer driver hands its plug-ins at every
// callback of one device context: the plug-in's own per-device state, the
// driver's engine and printer handles, and the job's devmode.
#pragma once

#include "platform/Devmode.h"
#include "platform/WinTypes.h"

using PDEVOEM = void*;

struct DEVOBJ {
  DWORD dwSize;         // size of this record
  PDEVOEM pdevOEM;      // the plug-in's per-device state (what its EnablePDEV returned)
  HANDLE hEngine;       // the driver's engine handle (the printer handle for spooler calls)
  HANDLE hPrinter;      // the printer handle
  HANDLE hOEM;          // the plug-in's handle, given by the driver
  PDEVMODEW pPublicDM;  // the job's devmode: public part followed by the private data
  PVOID pOEMDM;         // the plug-in's private block inside that devmode
  PVOID pDrvProcs;      // the driver's helper functions
};
using PDEVOBJ = DEVOBJ*;
