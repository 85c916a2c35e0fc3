// Two small services of a data model: the special pages (covers, inserts)
// and the colour-by-rule configuration.
#pragma once

#include "outside/Coldra/ColdraApi.h"

namespace coldra::detail {
class ModelState;
}

class COLDRA_API SpecialPagesServices {
 public:
  explicit SpecialPagesServices(coldra::detail::ModelState* pModel);
  // Brings the job's print instructions in line with its special pages.
  // The stand-in's models define no special pages, so nothing changes.
  void MakePrintInstructionAdjustments();

 private:
  coldra::detail::ModelState* m_pModel;
};

class COLDRA_API CbrServices {
 public:
  explicit CbrServices(coldra::detail::ModelState* pModel);
  // Whether the model file says the device has colour-by-rule configured.
  bool IsCBRConfigured() const;

 private:
  coldra::detail::ModelState* m_pModel;
};
