// QOemPdevPs: the PostScript plug-in's per-PDEV state, made by EnablePDEV
// and deleted by DisablePDEV (or at unload when the driver never disabled
// it), on top of the item store of QOemPdev.
#pragma once

#include "complugins/pdev/QOemPdev.h"

class QOemPdevPs : public QOemPdev {
 public:
  QOemPdevPs() = default;
  ~QOemPdevPs() override = default;
};
