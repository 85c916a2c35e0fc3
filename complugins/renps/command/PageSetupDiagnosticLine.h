// The one diagnostic line of each page setup, for a process monitor
// (QelvoUtilities::ProcmonDiagnosticMessage): the page, the PDL and the
// ResetDC mark; the page size (its name for a standard size, else width x
// length in tenths of a millimetre), orientation and duplex; the tray,
// media type and media colour the page is sent with. It names settings
// only, never a name of the job or its user.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class MsDevmodeValueMapper;

struct PageSetupDiagnosticFacts {
  DWORD dwPage = 0;
  bool fResetDC = false;
  DWORD eTray = 0;
  DWORD eMediaType = 0;
  DWORD eMediaColor = 0;
};

CQString BuildPageSetupDiagnosticLine(const PageSetupDiagnosticFacts& facts, ApplicationFeatureServicesBase& services,
                                      MsDevmodeValueMapper& mapper, const DEVMODEW* pPublicDevmode);
