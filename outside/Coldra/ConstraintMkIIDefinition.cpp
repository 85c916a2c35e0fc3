/*
 * Keeps the conditions and options of a constraint as given and hands them out by reference,
 * without evaluating them.
 */
#include "outside/Coldra/ConstraintMkIIDefinition.h"

// The order matters: second becomes the last condition, the one that names the constrained values.
ConstraintMkIIDefinition::ConstraintMkIIDefinition(const Condition& first, const Condition& second,
                                                   const ConstraintMkIIOptions& options)
    : m_conditions{first, second}, m_options(options) {}

ConstraintMkIIDefinition::ConstraintMkIIDefinition(const std::vector<Condition>& conditions,
                                                   const ConstraintMkIIOptions& options)
    : m_conditions(conditions), m_options(options) {}

ConstraintMkIIDefinition::~ConstraintMkIIDefinition() = default;

const std::vector<Condition>& ConstraintMkIIDefinition::GetConditions() const { return m_conditions; }
const ConstraintMkIIOptions& ConstraintMkIIDefinition::GetOptions() const { return m_options; }
