// Condition: one test of a constraint on the current settings - a setting
// (ConstrainableFeature) compared with a value (COMPARISON_EQUAL 27001) or
// with a set of values (COMPARISON_IN_SET 27002) - or two conditions joined
// with | (either holds) or & (both hold). ConditionOptions say how a setting
// that the device does not have counts (UNSUPPORTED_FEATURE_FAILS_CONDITION
// by default).
#pragma once

#include <memory>
#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/ValueId.h"

class ConstrainableFeature {
 public:
  explicit ConstrainableFeature(int feature) : m_setting(feature) {}
  explicit ConstrainableFeature(const SettingIdentifier& setting) : m_setting(setting.WithoutRoot()) {}
  const SettingIdentifier& GetSetting() const { return m_setting; }

 private:
  SettingIdentifier m_setting;
};

class ConditionOptions {
 public:
  ConditionOptions() = default;
  explicit ConditionOptions(int unsupportedFeatureTreatment) : m_treatment(unsupportedFeatureTreatment) {}
  int GetUnsupportedFeatureTreatment() const { return m_treatment; }

 private:
  int m_treatment = UNSUPPORTED_FEATURE_FAILS_CONDITION;
};

namespace coldra::detail {
struct ConditionNode;
}

class COLDRA_API Condition {
 public:
  // An option value (or an integer, for an integer setting).
  Condition(const ConstrainableFeature& feature, int comparison, const ValueId& value,
            const ConditionOptions& options = ConditionOptions());
  Condition(const ConstrainableFeature& feature, int comparison, int value,
            const ConditionOptions& options = ConditionOptions());
  Condition(const ConstrainableFeature& feature, int comparison, bool value,
            const ConditionOptions& options = ConditionOptions());
  Condition(const ConstrainableFeature& feature, int comparison, const std::vector<ValueId>& values,
            const ConditionOptions& options = ConditionOptions());

  Condition operator|(const Condition& other) const;
  Condition operator&(const Condition& other) const;

  const std::shared_ptr<const coldra::detail::ConditionNode>& GetNode() const { return m_node; }

  // What a single test compares, for inspection: its setting, the
  // comparison and the value (option values and integers as numbers, a
  // boolean as 0 or 1, a set as its values). A joined condition answers an
  // empty setting, comparison 0 and no values.
  SettingIdentifier GetSetting() const;
  int GetComparison() const;
  std::vector<int> GetValues() const;
  bool IsBooleanTest() const;
  // How a single test counts a setting that the device does not have
  // (UnsupportedFeatureTreatment); 0 for a joined condition.
  int GetUnsupportedFeatureTreatment() const;
  // Whether the condition joins two with | (either holds) or & (both hold),
  // and the two it joins, in the order they were joined (none for a single
  // test).
  bool IsEitherOf() const;
  bool IsBothOf() const;
  std::vector<Condition> GetJoinedConditions() const;

 private:
  explicit Condition(std::shared_ptr<const coldra::detail::ConditionNode> node);
  std::shared_ptr<const coldra::detail::ConditionNode> m_node;
};
