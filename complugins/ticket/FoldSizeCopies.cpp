// The size of a custom fold, chosen with a fold selection, copied into the
// job's fold size, which is what the device reads. A custom fold also takes
// over from every other finishing selection.
#include "complugins/job/RenBase.h"
#include "complugins/ticket/FinishingSettings.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Brannel/Dimension.h"

namespace {

// The job's fold size collection inside 209 and its fold, width and length.
constexpr int FEAT_FOLD_SIZE = 1103;
constexpr int FEAT_FOLD_KIND = 1100;
constexpr int FEAT_FOLD_SIZE_WIDTH = 1104;
constexpr int FEAT_FOLD_SIZE_LENGTH = 1105;
// Width and length of the fold selection's own size.
constexpr int FEAT_SELECTION_WIDTH = 1117;
constexpr int FEAT_SELECTION_LENGTH = 1118;

// Copies one dimension; a source without a value leaves the target alone.
void CopyDimension(FeatureServices& services, const SettingIdentifier& from, const SettingIdentifier& to) {
  Dimension value;
  if (services.GetDimensionFeature(from).GetValue(value)) services.GetDimensionFeature(to).SetValue(value, true, false);
}

// selection: the collection holding the fold selection (its fold kind 1100
// and its size 1117 and 1118).
void CopyDimensionPairFrom(FeatureServices& services, const SettingIdentifier& selection) {
  SettingIdentifier kind = selection;
  kind.PushFeature(FEAT_FOLD_KIND);
  const int selected = qpif::OptionValue(services, kind);
  const int current =
      qpif::OptionValue(services, SettingIdentifier(ticket::FEAT_FOLD_COL, FEAT_FOLD_SIZE, FEAT_FOLD_KIND));
  if (selected == ticket::FOLD_CUSTOM && services.GetOptionFeature(kind).IsSpecified()) {
    SettingIdentifier width = selection;
    width.PushFeature(FEAT_SELECTION_WIDTH);
    SettingIdentifier length = selection;
    length.PushFeature(FEAT_SELECTION_LENGTH);
    CopyDimension(services, width,
                  SettingIdentifier(ticket::FEAT_FOLD_COL, FEAT_FOLD_SIZE, FEAT_FOLD_SIZE_WIDTH));
    CopyDimension(services, length,
                  SettingIdentifier(ticket::FEAT_FOLD_COL, FEAT_FOLD_SIZE, FEAT_FOLD_SIZE_LENGTH));
  }
  if (selected == ticket::FOLD_CUSTOM || current == ticket::FOLD_CUSTOM) ticket::UnspecifyFinishings(services);
}

}  // namespace

void RenBase::CopyDimensionPairFrom769(FeatureServices& services) {
  CopyDimensionPairFrom(services, SettingIdentifier(ticket::FEAT_FOLD_COL, 769));
}

void RenBase::CopyDimensionPairFrom739(FeatureServices& services) {
  CopyDimensionPairFrom(services, SettingIdentifier(739));
}
