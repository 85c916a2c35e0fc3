// A job as the command dispatcher hands it to the ticket builder
// (RenBase::GenerateQpif): a printer on the test driver in a temporary
// machine, with the workflow libraries in the plug-in's folder; the
// rendering data model of the ticket field tests behind a validation
// wrapper that holds the printer's workflow library object; the job's
// devmode and its bag, a per-PDEV state, product data, the printer's
// application feature services and a LAN fax object. Tests change the
// inputs, then build.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/workflow/WorkflowWrapperWithRenderingDataModel.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/ProductData.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/ticket/TicketFieldsModel.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TempMachineDirectory.h"

namespace tickettest {

// The validation's wrapper over a model that stays the test's; it holds
// the printer's workflow library object (none when no printer is given). A
// wrapper without a model gives no settings.
class TestRenderingModel final : public WorkflowWrapperWithRenderingDataModel, private RenderingDataModelHolder {
 public:
  TestRenderingModel(HANDLE hPrinter, DataModelManager* pModel);
  FeatureServices* GetFeatureServices() override;
  DataModelManager* GetDataModelManager() override { return m_pModel; }
  RenderingDataModelHolder& GetDataModelHolder() override { return *this; }

 private:
  MsDevmodeValueMapper* GetMsDevmodeValueMapper() override { return nullptr; }
  FeatureServices* GetCapabilitySource() override { return GetFeatureServices(); }
  DataModelManager* m_pModel;
};

// The plug-in object's base; the wrapper is lent to it, not owned.
class BuilderRenBase final : public RenBase {
 public:
  ~BuilderRenBase() override { m_apWorkflowWrapperWithRenderingDataModel = nullptr; }
  void Lend(WorkflowWrapperWithRenderingDataModel* pWrapper) { m_apWorkflowWrapperWithRenderingDataModel = pWrapper; }
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override {
    return S_OK;
  }
  void InitializeDataSourceProvider() override {}
};

// What the builder is given; a job starts as a monochrome PostScript print
// job on a colour printer whose devmode allows a ticket (boolean 286), on
// product M130 at ticket level 1.0, with the services and the LAN fax
// object handed over.
struct BuilderInputs {
  ULONGLONG pdlType = 0x200;
  ULONGLONG colorBits = 0x800;
  ProductFacts product{.code = "M130", .ticketLevel = "1.0"};
  bool fTicketAllowed = true;   // devmode boolean 286
  bool fWithServices = true;    // argument 10
  bool fWithLanFax = true;      // argument 11
};

class TicketBuilderJob {
 public:
  // The model lists the ticket's feature sets unless told otherwise.
  explicit TicketBuilderJob(bool fTicketSets = true);
  ~TicketBuilderJob();
  TicketBuilderJob(const TicketBuilderJob&) = delete;
  TicketBuilderJob& operator=(const TicketBuilderJob&) = delete;

  // The job's rendering data model (the wrapper's unless it is taken away).
  FeatureServices& Model() { return m_model->GetFeatureServices(); }
  DataModelManager& ModelManager() { return *m_model; }
  // The wrapper the validation left: the model's (default), one without a
  // model, the model's without a workflow library object, or none.
  void UseWrapperWithoutModel();
  void UseWrapperWithoutWorkflow();
  void UseNoWrapper();
  // The printer's installed option 546 (in device collection 926).
  void SetDeviceTicketForm(LONG value);
  QOemPdev& Pdev() { return m_pdev; }
  ApplicationFeatureServices& Services() { return *m_services; }
  const std::u16string& PrinterName() const { return m_printerName; }

  // Runs the builder over the job; the ticket is kept for Ticket().
  bool Build(const BuilderInputs& inputs = {});
  const ByteBuffer& Ticket() const { return m_ticket; }
  std::string TicketBytes() const;
  // Whether the services were reinitialised since the job began (their
  // tray mapping, set when the job began, is gone).
  bool ServicesReinitialised();
  // The builder's own assertion reports.
  size_t BuilderReports() const;
  // How much the last Build added to the printer's diagnostic counter.
  ULONGLONG CountedInBuild(DWORD counter) const;

 private:
  ULONGLONG Counter(DWORD counter) const;

  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  std::u16string m_printerName;
  HMODULE m_hPluginStandIn = nullptr;
  HANDLE m_hPrinter = nullptr;
  std::unique_ptr<DataModelManager> m_model;
  std::unique_ptr<TestRenderingModel> m_wrapper;
  std::unique_ptr<TestRenderingModel> m_otherWrapper;
  BuilderRenBase m_base;
  devmodetest::TestDevmode m_devmode{devmodetest::CoreLayout::PostScript};
  QOemPdev m_pdev;
  QDevmode m_servicesDevmode;
  std::unique_ptr<ApplicationFeatureServices> m_services;
  LanFaxVerticalFeature m_lanFax;
  ByteBuffer m_ticket;
  std::map<DWORD, ULONGLONG> m_countersBefore;
};

}  // namespace tickettest
