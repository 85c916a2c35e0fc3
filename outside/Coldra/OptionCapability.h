// OptionCapability: the values an option setting offers, in the model's
// order, each with its state: available, or constrained while a constraint
// of the model holds (a constraint that removes capabilities leaves its
// values out instead).
#pragma once

#include <utility>
#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ValueId.h"

enum OptionStateEnum {
  OPTION_STATE_AVAILABLE = 0,
  OPTION_STATE_CONSTRAINED = 1,
};

struct OptionWithState {
  ValueId value;
  OptionStateEnum state = OPTION_STATE_AVAILABLE;
};

class COLDRA_API OptionCapability {
 public:
  OptionCapability() = default;
  explicit OptionCapability(std::vector<OptionWithState> options) : m_options(std::move(options)) {}

  unsigned int GetNumberOfValues() const { return static_cast<unsigned int>(m_options.size()); }
  // The option at a position; value 5001 beyond the end.
  OptionWithState GetOptionWithState(unsigned int index) const {
    return index < m_options.size() ? m_options[index] : OptionWithState{};
  }
  // Whether the value is offered and not constrained now.
  bool ValueIsSupported(const ValueId& value) const {
    for (const OptionWithState& option : m_options)
      if (option.value == value) return option.state == OPTION_STATE_AVAILABLE;
    return false;
  }
  // Every value offered, constrained ones included, in order.
  std::vector<ValueId> GetValues() const {
    std::vector<ValueId> values;
    values.reserve(m_options.size());
    for (const OptionWithState& option : m_options) values.push_back(option.value);
    return values;
  }

 private:
  std::vector<OptionWithState> m_options;
};
