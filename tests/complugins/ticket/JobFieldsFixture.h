// A job ticket's build context over a small data model that has every
// setting the job, user, accounting and security groups write, for the
// tests of those groups: a machine directory with the pass phrase setting,
// a per-PDEV state, an empty devmode bag and the device's collection 926.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "tests/support/TempMachineDirectory.h"

namespace tickettest {

// The pass phrase setting the fixture writes (29 printable characters).
inline const std::string PASS_PHRASE = "Test-Phrase_0123456789abcdefg";

// The model: job type, names, accounting, passcodes, encryption, stored
// jobs, owner, client, media source, finisher lists and documents.
extern const std::string_view JOB_FIELDS_MODEL;

class TicketRenBase final : public RenBase {
 public:
  // The rendering data model stays the test's: it is only lent here.
  ~TicketRenBase() override { m_apWorkflowWrapperWithRenderingDataModel = nullptr; }
  void LendRenderingModel(WorkflowWrapperWithRenderingDataModel* pWrapper) {
    m_apWorkflowWrapperWithRenderingDataModel = pWrapper;
  }
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override {
    return S_OK;
  }
  void InitializeDataSourceProvider() override {}
};

class JobFieldsFixture {
 public:
  JobFieldsFixture();
  ~JobFieldsFixture();

  // A context as the builder has it before the job groups; tests change
  // its inputs before running groups.
  QpifBuildContext& Context() { return *m_pContext; }
  TicketRenBase& Base() { return m_renBase; }
  FeatureServices& Services() { return m_model.GetFeatureServices(); }
  QOemPdev& Pdev() { return m_pdev; }
  QDevmode& Devmode() { return m_devmode; }
  // The printer's device settings (none stored at first).
  AttributeBytesIndexedList& DeviceSettings() {
    return m_deviceSettings.GetAttributeBytesIndexedListRef(AttributeBytesNameSpacesId());
  }
  const testsupport::TempMachineDirectory& Machine() const { return m_machine; }

  // Reading the job's settings back.
  int Option(const SettingIdentifier& setting);
  bool String(const SettingIdentifier& setting, CQString& value);
  bool Bytes(const SettingIdentifier& setting, ByteBuffer& value);
  bool Specified(const SettingIdentifier& setting);

  // "EmitFullEncryptionHeaders" under the key "PdlEncryption".
  void SetFullHeaders(bool fFull);

 private:
  testsupport::TempMachineDirectory m_machine;
  DataModelManager m_model;
  TicketRenBase m_renBase;
  QOemPdev m_pdev;
  QDevmode m_devmode;
  DeviceSettingsManager m_deviceSettings{nullptr};
  ByteBuffer m_ticket;
  std::unique_ptr<QpifBuildContext> m_pContext;
};

}  // namespace tickettest
