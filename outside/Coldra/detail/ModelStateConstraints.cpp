// Constraints: whether their conditions hold on the current settings, and
// which option values they constrain now.
#include <algorithm>

#include "outside/Coldra/detail/ConditionNode.h"
#include "outside/Coldra/detail/ModelState.h"

namespace coldra::detail {

namespace {

bool Holds(ModelState& model, const ConditionNode& node);

// Compares one setting of the current tree with the test's operand. A value of another type than
// the operand makes get_if return null, and the test fails instead of throwing.
bool TestHolds(ModelState& model, const ConditionNode& test) {
  // For an unsupported setting the test itself says whether it counts as met; no value is looked
  // at.
  if (!model.IsSupported(test.setting)) return test.unsupportedTreatment == UNSUPPORTED_FEATURE_MEETS_CONDITION;
  SettingsNode* node = ResolveNode(model.Tree(SETTINGS_INSTANCE_CURRENT), test.setting);
  // An unspecified setting never meets a test, even if its node still holds a matching value.
  if (node == nullptr || !node->specified) return false;
  switch (test.operand) {
    case ConditionNode::Operand::Boolean: {
      const bool* value = std::get_if<bool>(&node->value);
      return value != nullptr && *value == test.boolean;
    }
    case ConditionNode::Operand::Number: {
      const int* value = std::get_if<int>(&node->value);
      return value != nullptr && *value == test.number;
    }
    // With the set {3, 5}, a current value of 5 holds and 4 does not.
    case ConditionNode::Operand::Set: {
      const int* value = std::get_if<int>(&node->value);
      return value != nullptr && std::find(test.set.begin(), test.set.end(), *value) != test.set.end();
    }
  }
  return false;
}

// Walks the condition tree recursively. Only Or and And nodes use left and right, so both must be
// set there; the right side is skipped once the left decides.
bool Holds(ModelState& model, const ConditionNode& node) {
  switch (node.kind) {
    case ConditionNode::Kind::Test: return TestHolds(model, node);
    case ConditionNode::Kind::Or: return Holds(model, *node.left) || Holds(model, *node.right);
    case ConditionNode::Kind::And: return Holds(model, *node.left) && Holds(model, *node.right);
  }
  return false;
}

struct ConstrainedValue {
  int value;
  bool removed;
};

// The values of the setting that a constraint holding now constrains.
std::vector<ConstrainedValue> ConstrainedValues(ModelState& model,
                                                const std::vector<QlvSharedPtr<ConstraintMkIIDefinition>>& constraints,
                                                const SettingIdentifier& setting) {
  std::vector<ConstrainedValue> result;
  for (const auto& constraint : constraints) {
    const std::vector<Condition>& conditions = constraint->GetConditions();
    // The last condition names what is constrained and those before it are the premises, so fewer
    // than two leave nothing to apply.
    if (conditions.size() < 2) continue;
    const ConditionNode& target = *conditions.back().GetNode();
    if (target.kind != ConditionNode::Kind::Test || !(target.setting == setting)) continue;
    bool holds = true;
    // All premises must hold: of three conditions, 0 and 1 are tested and 2 is the target.
    for (std::size_t i = 0; i + 1 < conditions.size() && holds; ++i) holds = Holds(model, *conditions[i].GetNode());
    if (!holds) continue;
    const bool removed = constraint->GetOptions().HasOption(CONSTRAINT_OPTION_REMOVE_CAPABILITY);
    // A value can be listed several times when several constraints name it; GetOptionCapability
    // merges the entries.
    for (int value : target.NamedValues()) result.push_back(ConstrainedValue{value, removed});
  }
  return result;
}

}  // namespace

void ModelState::AddConstraint(const QlvSharedPtr<ConstraintMkIIDefinition>& constraint) {
  if (!constraint) return;
  std::lock_guard guard(m_lock);
  m_constraints.push_back(constraint);
}

// Answers a copy of the list, so the caller can walk it without the lock while others add
// constraints.
std::vector<QlvSharedPtr<ConstraintMkIIDefinition>> ModelState::Constraints() {
  std::lock_guard guard(m_lock);
  return m_constraints;
}

OptionCapability ModelState::GetOptionCapability(const SettingIdentifier& fullSetting) {
  std::lock_guard guard(m_lock);
  const SettingIdentifier setting = fullSetting.WithoutRoot();
  const FeatureDefinition* definition = ResolveDefinition(*m_root, setting);
  if (definition == nullptr || !IsSupported(setting)) return OptionCapability();
  // A list of options offers its items' values.
  if (definition->kind == FEATURE_KIND_LIST_OF_VALUES && definition->item) definition = definition->item.get();
  // Worked out anew on each call, because the premises depend on the current settings.
  const std::vector<ConstrainedValue> constrained = ConstrainedValues(*this, m_constraints, setting);
  std::vector<OptionWithState> options;
  for (int value : definition->optionValues) {
    OptionStateEnum state = OPTION_STATE_AVAILABLE;
    bool removed = false;
    for (const ConstrainedValue& entry : constrained) {
      if (entry.value != value) continue;
      state = OPTION_STATE_CONSTRAINED;
      // One removing constraint is enough: a value that one constraint merely constrains and
      // another removes is left out, whatever their order.
      removed = removed || entry.removed;
    }
    if (!removed) options.push_back(OptionWithState{ValueId(value), state});
  }
  return OptionCapability(std::move(options));
}

bool ModelState::IsAvailable(const SettingIdentifier& setting) {
  std::lock_guard guard(m_lock);
  if (!IsSupported(setting)) return false;
  const FeatureDefinition* definition = ResolveDefinition(*m_root, setting);
  // Only options with declared values can be constrained away here; other supported settings,
  // lists of options included, count as available.
  if (definition->kind != FEATURE_KIND_OPTION || definition->optionValues.empty()) return true;
  const OptionCapability capability = GetOptionCapability(setting);
  // One unconstrained value is enough. If all values are constrained or removed, the setting is
  // not available.
  for (unsigned int i = 0; i < capability.GetNumberOfValues(); ++i)
    if (capability.GetOptionWithState(i).state == OPTION_STATE_AVAILABLE) return true;
  return false;
}

}  // namespace coldra::detail
