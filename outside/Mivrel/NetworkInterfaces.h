// NetworkInterfaces: what the communications library can say about this
// computer's network.
//
// Whether the user can reach the internet is a setting here, not a probe:
// the environment variable MIVREL_INTERNET_ACCESS answers false when it is
// "0", "no" or "false" (in any case) and true otherwise, also when it is not
// set.
#pragma once

#include "outside/Mivrel/MivrelExport.h"

class MIVREL_API NetworkInterfaces {
 public:
  static constexpr const char* INTERNET_ACCESS_VARIABLE = "MIVREL_INTERNET_ACCESS";

  static bool CanUserAccessInternet();
};
