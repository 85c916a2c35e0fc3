// A capability object bound to the test printer and driven by a data model
// of a model file (the builder test model unless a test gives another): the
// model file is written into the printer's driver folder, so the product
// data and the finisher database read it as they read an installed one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/capabilities/BuilderTestModel.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

namespace capabilitytest {

class ModelDrivenCapabilitiesTest : public testing::Test {
 protected:
  static constexpr char kModelFile[] = "spool/drivers/x64/3/BuilderTest.qmodel.json";

  ~ModelDrivenCapabilitiesTest() override { OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt); }

  void Load(const std::string& modelText = BuilderModel()) {
    m_printer.Machine().WriteFile(kModelFile, modelText);
    const CQString path(m_printer.Machine().WindowsPath(kModelFile));
    m_product.InitializeFromFile(path);
    m_object.reset();
    m_model = std::make_unique<DataModelManager>(DataModelDefinition::LoadFromFile(path), 1);
    m_object = m_printer.MakeBoundObject();
    m_object->SetDeviceCapabilitiesProductData(m_product);
  }

  // The data model drives the object, then every record is rebuilt with
  // the feature services it handed over (taking part builds only some).
  void Populate(const std::string& modelText = BuilderModel()) {
    Load(modelText);
    m_model->PopulateFromSourceData({m_object.get()}, true);
    m_object->UpdateCapabilities(0xFFFFFFFF);
  }

  // Only the integration: the records are built without feature services.
  void IntegrateOnly() {
    Load();
    m_object->IntegrateSourceData(m_model->GetSourceDataIntegratorInterfaces());
    m_object->UpdateCapabilities(0xFFFFFFFF);
  }

  CQString PageText(int value) { return m_model->GetMediaHandler().GetPageSize(ValueId(value)).GetDisplayString(); }

  CapabilityTestPrinter m_printer;
  ProductData m_product;
  std::unique_ptr<DataModelManager> m_model;
  std::unique_ptr<MSDeviceCapabilities> m_object;
};

}  // namespace capabilitytest
