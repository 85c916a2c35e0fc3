// WorkflowWrapperWithRenderingDataModel: the object that the driver's
// user-interface library (Ostrel) hands back from the print-time devmode
// validation. It is a holder of the printer's workflow library object (a
// WorkflowObject) that also carries the printer's full data model with the
// job's devmode settings applied and settled: the rendering data model from
// which the job ticket is built.
//
// The plug-in and the user-interface library share this header. The object
// is made and destroyed inside the library: the plug-in reaches it only
// through its virtual operations (the deleting destructor first, inherited
// from WorkflowObject) and deletes it only while the library is loaded.
#pragma once

#include "complugins/workflow/WorkflowObject.h"

class DataModelManager;
class FeatureServices;
class MsDevmodeValueMapper;

// The data-model holder the wrapper carries as a sub-object: the devmode
// value mapper of the rendering model, and the feature services whose
// capabilities answer what the device offers for a setting.
class RenderingDataModelHolder {
 public:
  // Null when the model has no mapper (it always has one once made).
  virtual MsDevmodeValueMapper* GetMsDevmodeValueMapper() = 0;
  // The capability source; null when the model was not made.
  virtual FeatureServices* GetCapabilitySource() = 0;

 protected:
  ~RenderingDataModelHolder() = default;
};

class WorkflowWrapperWithRenderingDataModel : public WorkflowObject {
 public:
  ~WorkflowWrapperWithRenderingDataModel() override = default;

  // The settings interface of the rendering data model; null when there is
  // no model.
  virtual FeatureServices* GetFeatureServices() = 0;
  // The rendering data model itself; null when there is none.
  virtual DataModelManager* GetDataModelManager() = 0;
  virtual RenderingDataModelHolder& GetDataModelHolder() = 0;
};
