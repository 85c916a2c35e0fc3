// The name a capability record gives a data-model value: the product's own
// name for it, or the value's display text when the product has none.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Coldra/ValueId.h"

namespace capabilities {

inline CQString NameOfValue(const ProductStringLoader& names, int valueEnum) {
  CQString name = names.GetStringForValue(valueEnum);
  if (name.IsEmpty()) name = ValueId(valueEnum).GetDisplayString();
  return name;
}

}  // namespace capabilities
