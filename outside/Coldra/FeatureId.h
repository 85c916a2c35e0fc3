// FeatureId: a data-model feature number.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraApi.h"

class COLDRA_API FeatureId {
 public:
  constexpr FeatureId() = default;
  constexpr explicit FeatureId(int featureEnum) : m_featureEnum(featureEnum) {}

  constexpr int GetFeatureEnum() const { return m_featureEnum; }

  // The feature's stable name, used in data files ("sides"); a feature that
  // no loaded model names gets "feature-<number>".
  CQString GetAsVrskString() const;
  // The text shown for the feature (its name when no model gives one).
  CQString GetDisplayString() const;
  // The feature of a stable name; feature 0 when no loaded model names it.
  static FeatureId FromVrskString(const CQString& name);

  friend constexpr bool operator==(const FeatureId& a, const FeatureId& b) {
    return a.m_featureEnum == b.m_featureEnum;
  }
  friend constexpr bool operator<(const FeatureId& a, const FeatureId& b) { return a.m_featureEnum < b.m_featureEnum; }

 private:
  int m_featureEnum = 0;
};
