// What applying a page-size capture to the job's settings needs of two
// neighbouring services, reduced to the one operation of each that
// QPdlInsertionData::UpdateDevmodePaperSizeFromPSInjection calls. The
// printer's feature services (ApplicationFeatureServices) and the job's
// devmode mapping (MsFeatureManager's value mapper) provide them; until
// those services exist, the command dispatcher has nothing to hand in and
// captures are only collected.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

// The printer's feature services, as far as the capture needs them.
class PageSizeTypeQuery {
 public:
  // Whether the devmode paper size number (dmPaperSize) is of the
  // custom-size type.
  virtual bool IsPageSizeOfType(LONG lPaperSize) = 0;

 protected:
  ~PageSizeTypeQuery() = default;
};

// The job's devmode mapping, as far as the capture needs it.
class MsPaperSizeFeatureSetter {
 public:
  // Sets the devmode's paper-size features: the data-model page-size value,
  // the devmode paper size, width and length in tenths of a millimetre, a
  // form name and a flag.
  virtual void SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeValue, DWORD dwMsPaperSize, LONG lWidth,
                                                   LONG lLength, const CQString& formName, DWORD dwFlag) = 0;

 protected:
  ~MsPaperSizeFeatureSetter() = default;
};
