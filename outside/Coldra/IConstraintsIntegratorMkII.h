// IConstraintsIntegratorMkII: the data model's constraints, to which data
// sources add theirs while the model integrates them.
#pragma once

#include <vector>

#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"

namespace coldra::detail {
class ModelState;
}

class COLDRA_API IConstraintsIntegratorMkII {
 public:
  explicit IConstraintsIntegratorMkII(coldra::detail::ModelState* pModel);
  IConstraintsIntegratorMkII(const IConstraintsIntegratorMkII&) = delete;
  IConstraintsIntegratorMkII& operator=(const IConstraintsIntegratorMkII&) = delete;

  // Adds the constraint (a null pointer is ignored); the model keeps a
  // reference to it.
  void AddConstraint(const QlvSharedPtr<ConstraintMkIIDefinition>& constraint);
  std::vector<QlvSharedPtr<ConstraintMkIIDefinition>> GetConstraints() const;

 private:
  coldra::detail::ModelState* m_pModel;
};
