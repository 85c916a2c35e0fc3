/*
 * Builds conditions as trees of shared nodes and answers questions about the top node. The value
 * constructors make a Test leaf through MakeTest and fill in one form of operand, while the two
 * operators make an Or or And node that points at the nodes of both operands. A finished node is
 * held through a pointer to const, so copies and joined conditions share subtrees. To walk a tree,
 * a caller repeats GetJoinedConditions until it comes back empty.
 */
#include "outside/Coldra/Condition.h"

#include <utility>

#include "outside/Coldra/detail/ConditionNode.h"

using coldra::detail::ConditionNode;

namespace {

// Returns a node that can still be changed, because the calling constructor has to set the operand
// before m_node holds it as const.
std::shared_ptr<ConditionNode> MakeTest(const ConstrainableFeature& feature, int comparison,
                                        const ConditionOptions& options) {
  auto node = std::make_shared<ConditionNode>();
  node->kind = ConditionNode::Kind::Test;
  node->setting = feature.GetSetting();
  node->comparison = comparison;
  node->unsupportedTreatment = options.GetUnsupportedFeatureTreatment();
  return node;
}

}  // namespace

// An option value is stored as its plain number, so a ValueId with enum 5 and the integer 5 give
// equal nodes.
Condition::Condition(const ConstrainableFeature& feature, int comparison, const ValueId& value,
                     const ConditionOptions& options)
    : Condition(feature, comparison, value.GetValueEnum(), options) {}

Condition::Condition(const ConstrainableFeature& feature, int comparison, int value, const ConditionOptions& options) {
  auto node = MakeTest(feature, comparison, options);
  node->operand = ConditionNode::Operand::Number;
  node->number = value;
  m_node = std::move(node);
}

Condition::Condition(const ConstrainableFeature& feature, int comparison, bool value, const ConditionOptions& options) {
  auto node = MakeTest(feature, comparison, options);
  node->operand = ConditionNode::Operand::Boolean;
  node->boolean = value;
  m_node = std::move(node);
}

Condition::Condition(const ConstrainableFeature& feature, int comparison, const std::vector<ValueId>& values,
                     const ConditionOptions& options) {
  auto node = MakeTest(feature, comparison, options);
  node->operand = ConditionNode::Operand::Set;
  // Order and repeats are kept, and an empty vector gives a Set operand without values.
  for (const ValueId& value : values) node->set.push_back(value.GetValueEnum());
  m_node = std::move(node);
}

Condition::Condition(std::shared_ptr<const ConditionNode> node) : m_node(std::move(node)) {}

// C++ binds & tighter than |, so a | b & c becomes Or(a, And(b, c)).
Condition Condition::operator|(const Condition& other) const {
  auto node = std::make_shared<ConditionNode>();
  node->kind = ConditionNode::Kind::Or;
  node->left = m_node;
  node->right = other.m_node;
  return Condition(std::move(node));
}

Condition Condition::operator&(const Condition& other) const {
  auto node = std::make_shared<ConditionNode>();
  node->kind = ConditionNode::Kind::And;
  node->left = m_node;
  node->right = other.m_node;
  return Condition(std::move(node));
}

namespace {

// The null check covers a moved-from Condition, whose m_node is empty.
bool IsTest(const std::shared_ptr<const ConditionNode>& node) {
  return node != nullptr && node->kind == ConditionNode::Kind::Test;
}

}  // namespace

SettingIdentifier Condition::GetSetting() const { return IsTest(m_node) ? m_node->setting : SettingIdentifier(); }

int Condition::GetComparison() const { return IsTest(m_node) ? m_node->comparison : 0; }

std::vector<int> Condition::GetValues() const {
  if (!IsTest(m_node)) return {};
  if (m_node->operand == ConditionNode::Operand::Boolean) return {m_node->boolean ? 1 : 0};
  return m_node->NamedValues();
}

bool Condition::IsBooleanTest() const { return IsTest(m_node) && m_node->operand == ConditionNode::Operand::Boolean; }

int Condition::GetUnsupportedFeatureTreatment() const { return IsTest(m_node) ? m_node->unsupportedTreatment : 0; }

bool Condition::IsEitherOf() const { return m_node != nullptr && m_node->kind == ConditionNode::Kind::Or; }

bool Condition::IsBothOf() const { return m_node != nullptr && m_node->kind == ConditionNode::Kind::And; }

// Nothing is flattened: (a | b) | c answers the two conditions a | b and c.
std::vector<Condition> Condition::GetJoinedConditions() const {
  if (m_node == nullptr || IsTest(m_node)) return {};
  return {Condition(m_node->left), Condition(m_node->right)};
}
