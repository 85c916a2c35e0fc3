// A per-PDEV state that keeps every store reaching the primitive bytes
// setter, in order, so a test sees exactly what a call stored (or that it
// stored nothing).
#pragma once

#include <utility>
#include <vector>

#include "complugins/pdev/QOemPdev.h"

class RecordingPdev : public QOemPdev {
 public:
  using QOemPdev::SetItem;
  void SetItem(LONG id, const ByteBuffer& value) override {
    stored.emplace_back(id, value);
    QOemPdev::SetItem(id, value);
  }

  std::vector<std::pair<LONG, ByteBuffer>> stored;
};
