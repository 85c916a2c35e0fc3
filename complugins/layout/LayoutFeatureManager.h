// LayoutFeatureManager: the page-layout decisions of a job (N-up, booklet,
// standard margins, margins and printable areas, the internal 180-degree
// rotation).
//
// The class has two faces. The plug-in core builds one on its stack, fills
// it from the job's private devmode with Initialize, asks one question and
// drops it. As a data source and observer of the data model it contributes
// the layout features and keeps the four margin settings at fixed values,
// once InitializeForDataSource has been called.
//
// The rotation rules and the margins look-ups are operations of the class
// that use no instance state; each group lives in its own source file.
#pragma once

#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/IObserver.h"

class LayoutFeatureManager : public DataSource, public IObserver {
 public:
  // --- Object of the plug-in core, and data source and observer face
  //     (LayoutFeatureManager.cpp)

  // --- Rotation rules (LayoutRotationRules.cpp)

  // --- Margins and printable areas (LayoutMargins.cpp)

 private:
  // --- Object of the plug-in core, and data source and observer face

  // --- Rotation rules

  // --- Margins and printable areas
};
