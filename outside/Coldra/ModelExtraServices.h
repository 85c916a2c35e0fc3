// Two small services of a data model: the special pages (covers, inserts)
// and the colour-by-rule configuration.
#pragma once

#include <atomic>

#include "outside/Coldra/ColdraApi.h"

namespace coldra::detail {
class ModelState;
}

class COLDRA_API SpecialPagesServices {
 public:
  explicit SpecialPagesServices(coldra::detail::ModelState* pModel);
  // Brings the job's print instructions in line with its special pages.
  // The stand-in's models define no special pages, so nothing changes; the
  // call is recorded.
  void MakePrintInstructionAdjustments();
  // How many times MakePrintInstructionAdjustments was called on this
  // model (diagnostics and tests).
  unsigned int GetPrintInstructionAdjustmentCount() const;

 private:
  coldra::detail::ModelState* m_pModel;
  std::atomic<unsigned int> m_adjustments{0};
};

class COLDRA_API CbrServices {
 public:
  explicit CbrServices(coldra::detail::ModelState* pModel);
  // Whether the model file says the device has colour-by-rule configured.
  bool IsCBRConfigured() const;

 private:
  coldra::detail::ModelState* m_pModel;
};
