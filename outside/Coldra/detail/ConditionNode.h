// The inside of a Condition: a test of one setting, or two conditions
// joined by "or" or "and".
#pragma once

#include <memory>
#include <vector>

#include "outside/Coldra/SettingIdentifier.h"

namespace coldra::detail {

struct ConditionNode {
  enum class Kind { Test, Or, And };
  enum class Operand { Boolean, Number, Set };

  Kind kind = Kind::Test;
  // A test.
  SettingIdentifier setting;
  int comparison = 0;
  int unsupportedTreatment = 0;
  Operand operand = Operand::Number;
  bool boolean = false;
  int number = 0;
  std::vector<int> set;
  // Or, And.
  std::shared_ptr<const ConditionNode> left;
  std::shared_ptr<const ConditionNode> right;

  // The option values the test names (its number, or its set).
  std::vector<int> NamedValues() const {
    if (operand == Operand::Set) return set;
    if (operand == Operand::Number) return {number};
    return {};
  }
};

}  // namespace coldra::detail
