// The job decisions taken as each page starts, which later parts act on.
//
// On the first page (page number 1) of the job:
//   - a walk-up job goes to a redirect file (items 5 and 6) unless its port
//     (item 101) is the NUL port or names an existing file (reported: the
//     spooler prints to that file). The port is only examined - its status
//     read, a regular file opened for reading and closed - and nothing is
//     ever created or changed there. The redirect file is a new private one
//     of the output road (outputroad::CreateRedirectFile), never a name made
//     from the clock. Items 57 and 56 then give the walk-up collation.
//   - on a printer that requires or supports driver collation, the plug-in
//     may make the copies itself: then the core driver is told to make one
//     copy (FEAT_MS_COPIES 1) and the job is redirected, and the job facts
//     the page-set tracking needs are kept in the PDEV's job settings.
// On every page of a job whose copies the plug-in makes: whether a new set
// of pages begins (a new paper on the first page of a sheet after a
// ResetDC, or a new tray or media), counted in m_dwPagesInSet.
// On every page with a public devmode: the booklet mode (item 8) and the
// eco 2-up flag (item 32) through the layout manager, and a rebuild of the
// insertion list when item 49 or 52 asks for one.
//
// Failures are exceptions, which end the StartPage hook's guarded part.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class MsFeatureManager;
class QDevmode;
class QOemPdev;
class QPdlInsertionData;

namespace pagestart {

// The port text of a walk-up job that stands for the device itself.
inline constexpr const WCHAR* DEVICE_PORT_NAME = u"Qelvo Travenor Port";

// The first-page decisions and the page-set tracking; run before the page's
// client job data is copied. The devmode, its feature manager and the
// public devmode (may be null) are the job's for this page; fResetDC is the
// PDEV's ResetDC flag.
void DecideJobAndPageSets(HANDLE hPrinter, QOemPdev& pdev, bool fResetDC, const DEVMODEW* pPublicDevmode,
                          QDevmode& devmode, MsFeatureManager& features);

// The layout decisions of the page; nothing without a public devmode (the
// items keep the values of the page before). Run after the page's client
// job data is copied.
void DecideLayout(HANDLE hPrinter, QOemPdev& pdev, QPdlInsertionData& list, DEVMODEW* pPublicDevmode);

// Whether the port text names something that exists as a file (anything
// but a folder); examined without creating or changing anything there.
bool PortNamesExistingFile(const CQString& port);

}  // namespace pagestart
