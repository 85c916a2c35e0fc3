// RenderingDataModel: what Ostrel's print-time validation hands the plug-in.
// It builds the printer's full data model from the printer's model file,
// with the devmode's public and private settings applied and then settled
// by the model (a value that is unspecified or not offered takes the
// model's default), and writes the settled settings back into the devmode.
// As a WorkflowObject it also holds the printer's workflow library object.
//
// The devmode is read and written only within dmSize + dmDriverExtra: the
// model works on an aligned copy, reached by the private devmode's offsets
// (never through the core driver's helper, whose devmode is not the copy).
#pragma once

#include <memory>

#include "complugins/devmode/DevmodeBuffer.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/workflow/WorkflowWrapperWithRenderingDataModel.h"
#include "outside/Brannel/ProductData.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class DevmodeSettingsSource;
class MsFeatureManager;

class RenderingDataModel final : public WorkflowWrapperWithRenderingDataModel, private RenderingDataModelHolder {
 public:
  // The model of the printer with the devmode's settings settled, and those
  // settings written back into *pDevmode; null when the devmode is no whole
  // devmode or the printer names no model file. Exceptions of the data
  // model pass through.
  static std::unique_ptr<RenderingDataModel> Create(HANDLE hPrinter, DEVMODEW* pDevmode);
  ~RenderingDataModel() override;

  // The model made last, while it lives; null otherwise.
  static RenderingDataModel* LastLive();

  FeatureServices* GetFeatureServices() override;
  DataModelManager* GetDataModelManager() override;
  RenderingDataModelHolder& GetDataModelHolder() override { return *this; }

 private:
  RenderingDataModel(HANDLE hPrinter, const ByteBuffer& devmode);
  // Builds and settles the model; false when there is no model file.
  bool Build(HANDLE hPrinter);
  // The settled settings into the copy; true when its bytes changed.
  bool WriteBackIntoCopy();

  MsDevmodeValueMapper* GetMsDevmodeValueMapper() override;
  FeatureServices* GetCapabilitySource() override;

  DevmodeBuffer m_devmode;
  QDevmode m_qDevmode;
  ProductData m_productData;
  std::unique_ptr<DataModelManager> m_apModel;
  std::unique_ptr<MsFeatureManager> m_apMapper;
  std::unique_ptr<DevmodeSettingsSource> m_apSettingsSource;
};
