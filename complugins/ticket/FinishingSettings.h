// Settings of the job's data model that the ticket's finishing groups read
// and write, and the one write they share (the data-model calls are in
// QpifSettingAccess.h).
#pragma once

#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SettingIdentifier.h"

namespace ticket {

// The list of finishing selections: staple, punch and fold values.
inline constexpr int FEAT_FINISHINGS = 144;
// The fold collection of the job.
inline constexpr int FEAT_FOLD_COL = 209;
// The custom fold: its size is given with the fold selection.
inline constexpr int FOLD_CUSTOM = 11181;

// Leaves the finishing selections unspecified.
inline void UnspecifyFinishings(const FeatureServices& services) {
  services.GetListOfValues(SettingIdentifier(FEAT_FINISHINGS)).SetIsSpecified(false, false);
}

}  // namespace ticket
