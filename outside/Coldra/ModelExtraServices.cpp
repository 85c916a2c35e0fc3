/*
 * Counts the requests to adjust print instructions while leaving the instructions unchanged, and
 * reads the colour-by-rule flag straight from the model's definition.
 */
#include "outside/Coldra/ModelExtraServices.h"

#include "outside/Coldra/detail/ModelState.h"

SpecialPagesServices::SpecialPagesServices(coldra::detail::ModelState* pModel) : m_pModel(pModel) {}

void SpecialPagesServices::MakePrintInstructionAdjustments() {
  // No special pages: the job's print instructions stay as they are.
  static_cast<void>(m_pModel);
  // The counter is atomic, so calls from several threads are each counted.
  ++m_adjustments;
}

unsigned int SpecialPagesServices::GetPrintInstructionAdjustmentCount() const { return m_adjustments.load(); }

CbrServices::CbrServices(coldra::detail::ModelState* pModel) : m_pModel(pModel) {}

bool CbrServices::IsCBRConfigured() const { return m_pModel->Definition().cbrConfigured; }
