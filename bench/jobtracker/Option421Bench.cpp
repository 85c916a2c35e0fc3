// One read of the device-connection option 421 from the data model, as the
// tracker window's idle check repeats it at the shortest timer period: the
// sample colour printer's data model, populated from a scripted device.
//
//   BM_ReadOption421   one read of the option's current value per iteration
#include <benchmark/benchmark.h>

#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/TextConversion.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/ScriptedDevice.h"

namespace {

void BM_ReadOption421(benchmark::State& state) {
  testsupport::ScriptedDevice device;
  const std::string model = testsupport::SampleDriverFile("QelvoColourOffice4500.qmodel.json").string();
  DataModelManager dataModel(DataModelDefinition::LoadFromFile(CQString(platform::Utf8ToUtf16(model))));
  ProductData product;
  DeviceInterface deviceInterface(u"Qelvo Office Colour", CQString(platform::Utf8ToUtf16(device.Address())),
                                  nullptr, 1, 3, product, nullptr, u"", u"", false);
  dataModel.PopulateFromSourceData({&deviceInterface}, true);
  dataModel.DeliverNotificationsOnOwnThread();
  FeatureServices& features = dataModel.GetFeatureServices();
  int connection = 0;
  for (auto _ : state) {
    connection = features.GetOptionFeature(SettingIdentifier(421)).GetValue().GetValueEnum();
    benchmark::DoNotOptimize(connection);
  }
  if (connection != 8202) state.SkipWithError("the device's connection state was not read");
}
BENCHMARK(BM_ReadOption421);

}  // namespace
