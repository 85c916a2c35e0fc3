// DeviceInterface: a printer's device as a data source of its data model -
// the device's connection state (option 421), whether it reports its jobs,
// and the device values it gives - kept current on a refresh thread of its
// own.
//
// This build asks the scripted device at the device address
// (ScriptedDeviceFormat.md): the state document, once while the data model
// integrates the source (a feature the model declares unsupported is turned
// on when the device gives it), and then at every refresh. A refresh runs
// every period that SetRefreshInterval gave last (30000 ms until it is
// called), and at once on ForcedRefreshDeviceStatus. Each refresh writes
// into the data model's current settings in one mass set, so the model's
// observers hear of what changed (on the refresh thread, or on the model's
// own thread when the model delivers there). A device that does not answer
// - no reply in time, a reply over the cap or not a state document, an
// address that serves no request - shows 421 as 8203 and tracks no jobs;
// the other values stay as its last answer left them.
//
// The refresh thread starts with the object and ends with it. The data
// model the source was populated into must outlive it: delete the device
// interface before its data model.
#pragma once

#include <memory>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DataSource.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/JobStatus.h"
#include "platform/WinTypes.h"

class ByteBuffer;
class ProductData;

class COLDRA_API DeviceInterface : public DataSource {
 public:
  static constexpr int FEAT_DEVICE_CONNECTION = 421;
  static constexpr int VAL_CONNECTION_LOST = 8203;
  static constexpr DWORD DEFAULT_REFRESH_PERIOD_MS = 30000;
  // Shorter periods count as this one.
  static constexpr DWORD SHORTEST_REFRESH_PERIOD_MS = 20;

  // For the printer and its device address. The bidirectional flag, the
  // query mode, the product data, the byte buffer, the two device-settings
  // strings and the last flag are kept for the callers' form.
  DeviceInterface(const CQString& printerName, const CQString& deviceAddress, HANDLE hPrinter, int bidirectionalFlag,
                  int queryMode, ProductData& productData, ByteBuffer* pDeviceBytes, const CQString& setting259,
                  const CQString& setting260, bool fReserved);
  ~DeviceInterface() override;
  DeviceInterface(const DeviceInterface&) = delete;
  DeviceInterface& operator=(const DeviceInterface&) = delete;

  // Whether the device answered its last refresh and reports its jobs.
  bool DoesPrinterTrackJobs() const;
  // Whether the device answered its last refresh.
  bool IsDeviceAnswering() const;
  // The periods of the status and of the job list (milliseconds); the
  // device is refreshed at the shorter one, counted from now.
  void SetRefreshInterval(DWORD statusPeriodMs, DWORD jobListPeriodMs);
  // Asks the refresh thread for a refresh now; does not wait for it.
  void ForcedRefreshDeviceStatus();
  // Whether the device's last answer reports the job of the record's tag
  // as ended (tags compared without regard to case; an empty tag matches
  // nothing); the outcome is then filled in.
  bool FindCompletedTessalJob(JobStatus::_CompletedJob& job) const;

  // Asks the device to cancel the active job of that id (a cancel request,
  // ScriptedDeviceFormat.md) and answers the device's result: 0 when the
  // job was cancelled (a refresh then follows), the device's code when it
  // refused. A job id of 0 sends nothing and answers CANCEL_NOT_SENT; a
  // device that does not answer gives CANCEL_NO_ANSWER. Blocking.
  static constexpr int CANCEL_NOT_SENT = -2;
  static constexpr int CANCEL_NO_ANSWER = -1;
  int DeleteActivePrintJob(int jobId);

  // --- DataSource
  void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) override;
  void UpdateCurrentSettings(FeatureServices& featureServices) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};
