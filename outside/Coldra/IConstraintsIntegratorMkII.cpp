/*
 * Passes constraints to the ModelState and reads them back from it; the integrator keeps no list,
 * only a borrowed pointer to the model.
 */
#include "outside/Coldra/IConstraintsIntegratorMkII.h"

#include "outside/Coldra/detail/ModelState.h"

IConstraintsIntegratorMkII::IConstraintsIntegratorMkII(coldra::detail::ModelState* pModel) : m_pModel(pModel) {}

void IConstraintsIntegratorMkII::AddConstraint(const QlvSharedPtr<ConstraintMkIIDefinition>& constraint) {
  m_pModel->AddConstraint(constraint);
}

std::vector<QlvSharedPtr<ConstraintMkIIDefinition>> IConstraintsIntegratorMkII::GetConstraints() const {
  return m_pModel->Constraints();
}
