// One call of the plug-in object's Command callback, which the PostScript
// driver makes at each injection point of a job. The call decides what
// device text goes into the stream at that point, in this order:
//
//   1. the job devmode bytes: item 1 of the per-PDEV state;
//   2. at BEGINSTREAM: the EMF despooling policy and the print-time devmode
//      validation (the merged devmode becomes item 1);
//   3. an invalid printer handle ends the call (S_OK, result code 50);
//   4. the printer's workflow library may take the call, or hand back the
//      devmode bytes to use;
//   5. the library gets the printer's feature services;
//   6. a devmode view over the bytes, with the merged settings of the job
//      applied at every later point;
//   7. the feature manager; an EPS or PostScript-archive job writes nothing
//      of its own (steps 8, 9 and the records are skipped);
//   8. the insertion generators refresh the insertion list when it is not
//      up to date or the application announced a page size for the page;
//   9. at BEGINSTREAM: the records of the PJL header point, the separator
//      page's end of job and the job ticket;
//  10. at BEGINSETUP: fit to new paper size, before the records;
//  11. the records due at this point, in list order (at BEGINPAGESETUP
//      with the mixed-size N-up patch where due);
//  12. the point's fixed handler (CommandFixedHandlers.cpp);
//  13. the call's objects are released.
//
// The result code starts at 50 (ERROR_NOT_SUPPORTED) and becomes 0 when a
// record was written and at the points whose handler always answers. A
// write that the driver refuses never passes for success: the rest of the
// point is still written, then the call answers E_FAIL with the result
// code of the thread's last error, or 29 (ERROR_WRITE_FAULT).
//
// No trace carries a record's bytes or a name of the job.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/ByteBuffer.h"
#include "platform/DeviceObject.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class MsFeatureManager;
class ProductData;
class QOemPdevPs;
class QPSInsertionCode;
class RenPs;
class WorkflowBase;

class CommandCall {
 public:
  CommandCall(RenPs& plugin, PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize, DWORD& dwResult);
  ~CommandCall();
  CommandCall(const CommandCall&) = delete;
  CommandCall& operator=(const CommandCall&) = delete;

  // The whole call; what it throws is left to the callback's guard.
  HRESULT Run();

 private:
  // --- The steps (CommandCall.cpp)
  void ValidateDevmodeAtStreamStart();
  bool OfferToWorkflowLibrary(HRESULT& hr);
  void BuildView();
  void UpdateInsertionList();
  void GenerateRecords(WorkflowBase* pWorkflow);
  void WriteStreamStart();
  // Writes every record due at the point on the current page; with the
  // patch at BEGINPAGESETUP. True when a record was taken.
  bool WriteRecordsOfPoint(DWORD dwPoint, bool fWithMixedSizePatch);

  // --- The fixed handlers (CommandFixedHandlers.cpp)
  HRESULT RunFixedHandler();
  HRESULT HandleBeginStream();
  HRESULT HandleBeginProlog();
  HRESULT HandleBeginSetup();
  HRESULT HandleEndSetup();
  HRESULT HandleEndStream();
  HRESULT HandleBeginPageSetup();
  HRESULT HandleEndPageSetup();
  HRESULT HandleShowPage();
  HRESULT HandleNothing();
  void SendPageSetupDiagnosticLine(QPSInsertionCode& generator);

  // --- Writes through the driver (CommandCall.cpp)
  void Write(const BYTE* pBytes, DWORD cbBytes);
  void Write(std::string_view text) {
    Write(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
  }
  void Write(const ByteBuffer& bytes) { Write(bytes.getLpbyte(), bytes.size()); }

  // The printer's product data through the library; null without one.
  ProductData* GetProductData();
  HANDLE PrinterHandle() const { return m_pdevobj->hPrinter; }

  RenPs& m_plugin;
  PDEVOBJ m_pdevobj;
  QOemPdevPs& m_pdev;
  DWORD m_dwIndex;
  PVOID m_pData;
  DWORD m_cbSize;
  DWORD& m_dwResult;
  DWORD m_dwPage;

  ByteBuffer m_devmode;
  // The bytes may carry a view (DevmodeBuffer::HoldsDevmodeInPlace).
  bool m_fDevmodeUsable = false;
  bool m_fMerged = false;
  bool m_fWorkflow = false;
  bool m_fEmissionAllowed = true;
  std::optional<QDevmode> m_oView;
  std::unique_ptr<MsFeatureManager> m_apFeatureManager;
  // The first refused write and the thread's last error just after it.
  bool m_fWriteFailed = false;
  DWORD m_dwWriteError = 0;
};
