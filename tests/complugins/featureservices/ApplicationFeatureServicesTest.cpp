// The services object: both construction forms, the data model's services
// (handed on to the tray handler, kept or dropped by the resets), the
// settings passed to the capability object, and the renewal of the tray
// handler.
#include <gtest/gtest.h>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/featureservices/TrayHandler.h"
#include "outside/Coldra/FeatureServices.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/ReportRecorder.h"

using namespace featureservicestest;

namespace {

// Each test makes its own services object over the fixture's printer and devmode, then checks the
// answers it gives together with the members behind them. The tray handler and the capability
// object are reached through the services, so a change made on the services is followed into those
// two. Handler pointers are fetched again after a reset that renews the handler, since a pointer
// taken earlier may no longer be valid. Where stored records matter, they are written to the
// printer before the services are made.
class ApplicationFeatureServicesObject : public ::testing::Test, public FeatureServicesFixture {};

TEST_F(ApplicationFeatureServicesObject, NullDevmodeGivesNoSettings) {
  // Without a devmode there is nothing to build settings on, so both flag values answer null, yet
  // a tray handler is still made.
  ApplicationFeatureServices services(nullptr, nullptr, nullptr, Handle());
  EXPECT_EQ(services.GetQDevmode(true), nullptr);
  EXPECT_EQ(services.GetQDevmode(false), nullptr);
  EXPECT_EQ(services.m_pDevmode, nullptr);
  EXPECT_NE(services.GetTrayHandler(false), nullptr);
}

TEST_F(ApplicationFeatureServicesObject, OwnSettingsAreBuiltOnTheDevmode) {
  auto services = MakeServices();
  QDevmode* pQDevmode = services->GetQDevmode(false);
  ASSERT_NE(pQDevmode, nullptr);
  EXPECT_EQ(pQDevmode->GetPPublicDevmode(), Devmode());
  // Rebinding to another devmode keeps the settings built on the first.
  devmodetest::TestDevmode other(devmodetest::CoreLayout::PostScript, devmodetest::POSTSCRIPT_CORE_SIZE);
  services->m_pDevmode = other.Get();
  // The flag is raised by hand, so the last check can hold only if the reset or the GetQDevmode
  // call after it lowers the flag again.
  services->m_bQDevmodePending = true;
  services->ReinitializeServices();
  EXPECT_EQ(services->GetQDevmode(true), pQDevmode);
  EXPECT_FALSE(services->m_bQDevmodePending);
}

TEST_F(ApplicationFeatureServicesObject, CallersSettingsAreUsedAndNotOwned) {
  QDevmode settings(Devmode());
  {
    // The inner block ends the services while the settings live on, so the check after it reads
    // the settings once the services are destroyed.
    ApplicationFeatureServices services(Handle(), &settings);
    EXPECT_EQ(services.GetQDevmode(false), &settings);
    // No devmode was passed in this form; the services take the one the settings were built on.
    EXPECT_EQ(services.m_pDevmode, Devmode());
    EXPECT_EQ(services.m_pProductStringLoader, nullptr);
    EXPECT_EQ(services.GetTrayHandler(false)->m_pQDevmode, &settings);
  }
  // Still the caller's (the sanitizer catches a deletion by the services).
  EXPECT_EQ(settings.GetPPublicDevmode(), Devmode());
}

TEST_F(ApplicationFeatureServicesObject, SettingsServicesComeFromTheProvider) {
  auto services = MakeServices();
  EXPECT_EQ(services->GetDataModelServicesValue(), nullptr);
  DataModelManager& model = Model();
  // The last argument is the provider. While it is null, the feature services alone do not lead to
  // any settings services.
  services->SetDatamodelServices(&model.GetFeatureServices(), nullptr, &model.GetFeatureServices(), nullptr);
  EXPECT_EQ(services->GetDataModelServicesValue(), nullptr);
  services->SetDatamodelServices(&model.GetFeatureServices(), nullptr, &model.GetFeatureServices(), &model);
  // The second argument, the settings services themselves, was null in both calls, so this pointer
  // can only have come through the provider.
  EXPECT_EQ(services->GetDataModelServicesValue(), &model.GetSettingsServices());
  EXPECT_EQ(services->m_pSettingsServices, &model.GetSettingsServices());
}

TEST_F(ApplicationFeatureServicesObject, ServicesReachTheTrayHandlerAndResetsDropOrKeepThem) {
  auto services = MakeServices();
  DataModelManager& model = Model();
  FeatureServices* pFeatures = &model.GetFeatureServices();
  SettingsServices* pSettings = &model.GetSettingsServices();
  // The feature services go in twice, as first and third argument, which is why two different
  // members of the handler are expected to hold the same pointer.
  services->SetDatamodelServices(pFeatures, pSettings, pFeatures, &model);
  TrayHandler* pHandler = services->GetTrayHandler(false);
  EXPECT_EQ(pHandler->m_pFeatureServices, pFeatures);
  EXPECT_EQ(pHandler->m_pSettingsServices, pSettings);
  EXPECT_EQ(pHandler->m_pCapabilitySource, pFeatures);
  EXPECT_EQ(pHandler->m_pDataModelFeatureServices, &model);

  // The reset that keeps the data model renews the handler with it.
  services->ReinitializeServicesKeepingDataModel();
  // This reset renews the handler, so the pointer from before must not be read any more.
  pHandler = services->GetTrayHandler(false);
  EXPECT_EQ(pHandler->m_pFeatureServices, pFeatures);
  EXPECT_EQ(pHandler->m_pDataModelFeatureServices, &model);
  EXPECT_EQ(services->m_pFeatureServices, pFeatures);

  services->ReinitializeServices();
  pHandler = services->GetTrayHandler(false);
  // The casts give pointers of different types one common type, so a single loop can check four
  // members of the services and their four counterparts in the new handler.
  for (const void* pointer :
       {static_cast<const void*>(services->m_pFeatureServices), static_cast<const void*>(services->m_pSettingsServices),
        static_cast<const void*>(services->m_pCapabilitySource),
        static_cast<const void*>(services->m_pServicesProvider), static_cast<const void*>(pHandler->m_pFeatureServices),
        static_cast<const void*>(pHandler->m_pSettingsServices),
        static_cast<const void*>(pHandler->m_pCapabilitySource),
        static_cast<const void*>(pHandler->m_pDataModelFeatureServices)})
    EXPECT_EQ(pointer, nullptr);
}

TEST_F(ApplicationFeatureServicesObject, RenewalReplacesTheTrayHandler) {
  auto services = MakeServices();
  services->SetMsTrayId(VAL_TRAY_1, 1, CQString(u"Tray 1"));
  TrayHandler* pFirst = services->GetTrayHandler(false);
  EXPECT_EQ(services->GetTrayHandler(false), pFirst);
  // The tray set through the services, before the handler was first fetched here, is held by the
  // handler.
  EXPECT_FALSE(pFirst->m_Trays.empty());

  // With false the handler stays and only its trays are emptied; with true, further down, it is
  // replaced.
  services->ClearTrayMappings(false);
  EXPECT_EQ(services->GetTrayHandler(false), pFirst);
  EXPECT_TRUE(pFirst->m_Trays.empty());

  services->ClearTrayMappings(true);
  // The new handler is recognised by its fresh state and not by comparing it with pFirst, because
  // an allocator may hand out the same address again.
  TrayHandler* pSecond = services->GetTrayHandler(false);
  EXPECT_NE(pSecond, nullptr);
  EXPECT_EQ(pSecond->m_pCapabilities, &services->GetDeviceCapabilities());
  EXPECT_EQ(pSecond->m_hPrinter, Handle());
  EXPECT_FALSE(pSecond->m_bTraysBuilt);
  EXPECT_TRUE(pSecond->m_sDriverEmulation.IsEmpty());
}

TEST_F(ApplicationFeatureServicesObject, CapabilitySettingsAnswerTheirPreviousValue) {
  auto services = MakeServices();
  MSDeviceCapabilities& capabilities = services->GetDeviceCapabilities();
  // The first call already answers true, so suppression is on from the start. The answers then
  // trail the arguments by one call: true, false, false gives true, true, false. Forcing starts
  // off, so true, false gives false, true. With both off at the end, writes are allowed.
  EXPECT_TRUE(services->SetSuppressCapabilityCacheWrites(true));
  EXPECT_TRUE(services->SetSuppressCapabilityCacheWrites(false));
  EXPECT_FALSE(services->SetSuppressCapabilityCacheWrites(false));
  EXPECT_FALSE(services->SetForceCapabilityCacheWrites(true));
  EXPECT_TRUE(services->SetForceCapabilityCacheWrites(false));
  EXPECT_TRUE(capabilities.AreCacheWritesAllowed());
  // The object was made once and kept.
  EXPECT_EQ(&services->GetDeviceCapabilities(), &capabilities);
  services->NoOperation();
}

TEST_F(ApplicationFeatureServicesObject, ResetCapabilityCachesPurgesTheStoreAndSetsItUpAgain) {
  StoreBins({Bin(1, VAL_TRAY_1, u"Tray 1")});
  auto services = MakeServices();
  DWORD answer = 0;
  // This query binds the capability object to the printer, and from then on it has a store. The
  // unbound object at the end never asks anything and so has none.
  EXPECT_TRUE(SUCCEEDED(services->DeviceCapabilities(6 /* DC_BINS */, nullptr, &answer)));
  const MSDeviceCapabilities& capabilities = services->GetDeviceCapabilities();
  ASSERT_NE(capabilities.GetStore(), nullptr);

  // Suppressed writes keep the store.
  services->ResetCapabilityCaches();
  EXPECT_TRUE(printer.IsStored(u"QBinCaps"));

  // Suppression is on by default and must be lifted first, or this reset would leave the store
  // alone like the one before.
  services->SetSuppressCapabilityCacheWrites(false);
  services->ResetCapabilityCaches();
  EXPECT_FALSE(printer.IsStored(u"QBinCaps"));
  EXPECT_EQ(printer.Stored(u"QCapsFlags"), std::vector<BYTE>(4, 0));
  EXPECT_EQ(capabilities.GetChangedCaches(), 0u);
  // Seed, port and store made again for the same printer.
  EXPECT_EQ(capabilities.GetCrcSeed(), capabilitytest::CapabilityTestPrinter::ExpectedSeed());
  EXPECT_EQ(capabilities.GetPortName(), CQString(capabilitytest::kPortName));
  EXPECT_NE(capabilities.GetStore(), nullptr);

  // A capability object that never bound a printer stays without a store.
  auto unbound = MakeServices();
  unbound->SetSuppressCapabilityCacheWrites(false);
  unbound->ResetCapabilityCaches();
  EXPECT_EQ(unbound->GetDeviceCapabilities().GetStore(), nullptr);
  // The flags value left by the first reset is still there, so resetting the unbound object did
  // not remove it from the printer they share.
  EXPECT_TRUE(printer.IsStored(u"QCapsFlags"));
}

}  // namespace
