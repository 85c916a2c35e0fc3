// Unique names for the bins of the input-bin record: DC_BINNAMES must not
// offer two bins of one name.
#pragma once

#include <vector>

#include "outside/Coldra/InputBinRec.h"

namespace capabilities {

// In the bins' order, the first bin of a name keeps it; each later one takes
// the name with its last characters replaced by "~<n>" (n counting per
// name, skipping candidates already in use), so the length stays. A name
// shorter than its suffix keeps none of its own characters: two bins "A"
// give "A" and "~1", two empty names "" and "~1". The cut never splits a
// surrogate pair; names stay within the 23 characters of the field.
void MakeBinNamesUnique(std::vector<_tag_InputBinRec>& bins);

}  // namespace capabilities
