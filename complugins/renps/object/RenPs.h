// RenPs: the plug-in object that the PostScript driver talks to for one
// printer. It is the driver's plug-in interface IPrintOemPS2 and, as its
// second base, the job-level RenBase (devmode bag, workflow holder, output
// road, data-source caches).
//
// The class factory (IOemCF) creates it with one reference, counts it among
// the live objects and tracks it; its final Release stops the tracking and
// deletes it. Between PublishDriverInterface and DisableDriver it holds the
// driver's IPrintOemDriverPS and IPrintCoreHelper.
#pragma once

#include "complugins/job/RenBase.h"
#include "complugins/job/SharedFeatureServices.h"
#include "complugins/renps/object/PostScriptPdlFilter.h"
#include "complugins/tracing/ModuleTiming.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class RenPs : public IPrintOemPS2, public RenBase {
 public:
  // The plug-in's signature ("QLN1", the first character in the highest
  // byte) and version, as GetInfo answers them.
  static constexpr DWORD PLUGIN_SIGNATURE = 0x514C4E31;
  static constexpr DWORD PLUGIN_VERSION = 1;
  // The size of the plug-in's private devmode block.
  static constexpr DWORD PRIVATE_DEVMODE_SIZE = 5956;

  RenPs();
  ~RenPs() override;

  // Opens the object's lifetime timing record when measurement is
  // collecting (the factory calls it right after construction).
  void BeginLifetimeRecord();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IPrintOemCommon
  HRESULT STDMETHODCALLTYPE GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) override;
  HRESULT STDMETHODCALLTYPE DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) override;

  // IPrintOemEngine
  HRESULT STDMETHODCALLTYPE EnableDriver(DWORD DriverVersion, DWORD cbSize, PDRVENABLEDATA pded) override;
  HRESULT STDMETHODCALLTYPE DisableDriver() override;
  HRESULT STDMETHODCALLTYPE EnablePDEV(PDEVOBJ pdevobj, PWSTR pPrinterName, ULONG cPatterns, HSURF* phsurfPatterns,
                                       ULONG cjGdiInfo, GDIINFO* pGdiInfo, ULONG cjDevInfo, DEVINFO* pDevInfo,
                                       DRVENABLEDATA* pded, PDEVOEM* pDevOem) override;
  HRESULT STDMETHODCALLTYPE DisablePDEV(PDEVOBJ pdevobj) override;
  HRESULT STDMETHODCALLTYPE ResetPDEV(PDEVOBJ pdevobjOld, PDEVOBJ pdevobjNew) override;

  // IPrintOemPS
  HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* pIUnknown) override;
  // The command dispatcher (complugins/renps/command/CommandCall.h).
  HRESULT STDMETHODCALLTYPE Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize,
                                    PDWORD pdwResult) override;

  // IPrintOemPS2
  HRESULT STDMETHODCALLTYPE WritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten) override;
  HRESULT STDMETHODCALLTYPE GetPDEVAdjustment(PDEVOBJ pdevobj, DWORD dwAdjustType, PVOID pBuf, DWORD cbBuffer,
                                              BOOL* pbAdjustmentDone) override;

  // The first-buffer decisions of each job (bypass of the body encryption
  // for a watermark side job, redirection of a booklet job), then the
  // job's output road.
  HRESULT HandleWritePrinterForPs(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten, bool fEndOfJob);

  // The printer's application feature services for the command dispatcher:
  // made by the first request, then reused or rebound in place
  // (SharedFeatureServices.h); asserts "poProductStringLoader != 0" and
  // goes on with nulls when the workflow gives no string loader.
  using RenBase::GetApplicationFeatureServices;
  ApplicationFeatureServicesBase* GetApplicationFeatureServices(HANDLE hPrinter, DEVMODEW* pDevmode);

  // RenBase
  void InitializeDataSourceProvider() override;
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ pdevobj, QOemPdev* pQOemPdev,
                                                         const CQString& redirectFilePath) override;

 private:
  // The command dispatcher's call (complugins/renps/command/) works on the
  // object's driver interfaces, workflow holder and merged devmode state.
  friend class CommandCall;

  // Completes and files the lifetime record, when one was opened and
  // measurement is still collecting.
  void EndLifetimeRecord();

  LONG m_cRef = 1;
  IPrintOemDriverPS* m_pOEMHelp = nullptr;
  PostScriptPdlFilter m_oPdlFilter;
  // The lifetime record (owned by the record set) and its two counters.
  ModuleTimingScope m_oLifetimeTiming;
  bool m_fPrintTicketPermitted = true;
  SharedFeatureServices m_oFeatureServices;
};
