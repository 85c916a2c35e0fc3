// NetworkInterfaces: what the communications library knows about the
// computer's network.
//
// This build has no network to look at: whether the user can reach the
// Internet is a setting, MIVREL_INTERNET_ACCESS in the environment ("0":
// no; anything else or unset: yes).
#pragma once

#include "outside/Mivrel/MivrelExport.h"

class MIVREL_API NetworkInterfaces {
 public:
  static bool CanUserAccessInternet();
};
