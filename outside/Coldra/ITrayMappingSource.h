// ITrayMappingSource: where a media handler finds the user's tray mapping
// (which Windows bin stands for which tray). The component that keeps the
// mapping implements it and hands it to MediaHandler::SetTrayMappingSource;
// without one the mapping is off.
#pragma once

#include <vector>

#include "outside/Coldra/InputBinRec.h"

class ITrayMappingSource {
 public:
  virtual ~ITrayMappingSource() = default;
  virtual bool IsTrayMappingEnabled() = 0;
  virtual void GetMappedTrays(std::vector<_tag_InputBinRec>& trays) = 0;
};
