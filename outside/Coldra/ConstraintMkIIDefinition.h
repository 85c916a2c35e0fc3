// ConstraintMkIIDefinition: a constraint of the data model - conditions that
// must not all hold at once. The last condition names the constrained
// values: while every other condition holds, those values of its setting
// are constrained (offered as constrained in the option capabilities, or
// left out when the options carry CONSTRAINT_OPTION_REMOVE_CAPABILITY 31).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/Condition.h"

class ConstraintMkIIOptions {
 public:
  ConstraintMkIIOptions() = default;
  explicit ConstraintMkIIOptions(int option) : m_options{option} {}
  explicit ConstraintMkIIOptions(std::vector<int> options) : m_options(std::move(options)) {}
  bool HasOption(int option) const { return std::find(m_options.begin(), m_options.end(), option) != m_options.end(); }
  const std::vector<int>& GetOptions() const { return m_options; }

 private:
  std::vector<int> m_options;
};

class COLDRA_API ConstraintMkIIDefinition {
 public:
  ConstraintMkIIDefinition(const Condition& first, const Condition& second,
                           const ConstraintMkIIOptions& options = ConstraintMkIIOptions());
  ConstraintMkIIDefinition(const std::vector<Condition>& conditions,
                           const ConstraintMkIIOptions& options = ConstraintMkIIOptions());
  ~ConstraintMkIIDefinition();

  const std::vector<Condition>& GetConditions() const;
  const ConstraintMkIIOptions& GetOptions() const;

 private:
  std::vector<Condition> m_conditions;
  ConstraintMkIIOptions m_options;
};
