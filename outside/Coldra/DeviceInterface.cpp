#include "outside/Coldra/DeviceInterface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "outside/Coldra/detail/DeviceStateDocument.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkEndpoint.h"

using coldra::detail::DeviceState;
using coldra::detail::ParseDeviceStateDocument;

namespace {

constexpr const char* kStatePath = "/qelvo-device/state";
using Clock = std::chrono::steady_clock;

// Writes one device value into the current settings when the model has a
// supported feature of that kind.
void WriteSetting(FeatureServices& featureServices, const coldra::detail::DeviceSettingValue& value) {
  const SettingIdentifier setting(value.feature);
  if (!featureServices.IsFeatureSupported(setting) || featureServices.GetFeature(setting).GetKind() != value.kind)
    return;
  switch (value.kind) {
    case FEATURE_KIND_OPTION:
      featureServices.GetOptionFeature(setting).SetValue(ValueId(value.number));
      break;
    case FEATURE_KIND_INTEGER:
      featureServices.GetIntegerFeature(setting).SetValue(value.number);
      break;
    case FEATURE_KIND_BOOLEAN:
      featureServices.GetBooleanFeature(setting).SetValue(value.number != 0);
      break;
    case FEATURE_KIND_STRING:
      featureServices.GetStringFeature(setting).SetValue(value.text);
      break;
    default:
      break;
  }
}

}  // namespace

struct DeviceInterface::Impl {
  std::optional<platform::DeviceEndpoint> endpoint;
  platform::HttpLimits limits = platform::HttpLimits::ForDevices();

  // One refresh at a time: the thread's and the integration's.
  std::mutex refreshLock;

  // What the last refresh found, and the model it goes to.
  mutable std::mutex stateLock;
  std::optional<DeviceState> lastAnswer;  // the last state the device gave
  bool answering = false;
  FeatureServices* pFeatureServices = nullptr;

  // The refresh thread's schedule.
  std::mutex scheduleLock;
  std::condition_variable scheduleChanged;
  Clock::duration period = std::chrono::milliseconds(DEFAULT_REFRESH_PERIOD_MS);
  Clock::time_point next = Clock::now() + period;
  bool forced = false;
  bool stopping = false;
  std::thread thread;

  // Asks the device; nothing when it does not answer.
  std::optional<DeviceState> Ask() const {
    if (!endpoint) return std::nullopt;
    std::optional<platform::HttpReply> reply = platform::HttpGet(*endpoint, kStatePath, limits);
    if (!reply || reply->status != 200) return std::nullopt;
    return ParseDeviceStateDocument(reply->body);
  }

  // Asks the device and keeps what came; the state it gave, or nothing.
  // The caller holds refreshLock.
  std::optional<DeviceState> AskAndKeep() {
    std::optional<DeviceState> answer = Ask();
    std::lock_guard guard(stateLock);
    answering = answer.has_value();
    if (answer) lastAnswer = answer;
    return answer;
  }

  // One refresh: ask, keep what came, write it into the model.
  void Refresh() {
    std::lock_guard refreshing(refreshLock);
    AskAndKeep();
    FeatureServices* featureServices = nullptr;
    {
      std::lock_guard guard(stateLock);
      featureServices = pFeatureServices;
    }
    if (featureServices != nullptr) Apply(*featureServices);
  }

  void Apply(FeatureServices& featureServices) {
    std::optional<DeviceState> state;
    bool answered = false;
    {
      std::lock_guard guard(stateLock);
      state = lastAnswer;
      answered = answering;
    }
    featureServices.BeginMassSet();
    OptionFeatureRef connection = featureServices.GetOptionFeature(SettingIdentifier(FEAT_DEVICE_CONNECTION));
    if (connection.IsSupported())
      connection.SetValue(ValueId(answered && state ? state->connection : VAL_CONNECTION_LOST));
    if (answered && state)
      for (const auto& value : state->settings) WriteSetting(featureServices, value);
    featureServices.EndMassSet();
  }

  void Run() {
    std::unique_lock guard(scheduleLock);
    while (!stopping) {
      const bool woken = scheduleChanged.wait_until(guard, next, [&] { return stopping || forced; });
      if (stopping) break;
      if (!woken && Clock::now() < next) continue;  // the period changed
      forced = false;
      guard.unlock();
      Refresh();
      guard.lock();
      next = Clock::now() + period;
    }
  }
};

DeviceInterface::DeviceInterface(const CQString& /*printerName*/, const CQString& deviceAddress, HANDLE /*hPrinter*/,
                                 int /*bidirectionalFlag*/, int /*queryMode*/, ProductData& /*productData*/,
                                 ByteBuffer* /*pDeviceBytes*/, const CQString& /*setting259*/,
                                 const CQString& /*setting260*/, bool /*fReserved*/)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->endpoint = platform::ParseDeviceEndpoint(deviceAddress.View());
  m_impl->thread = std::thread([impl = m_impl.get()] { impl->Run(); });
}

DeviceInterface::~DeviceInterface() {
  {
    std::lock_guard guard(m_impl->scheduleLock);
    m_impl->stopping = true;
  }
  m_impl->scheduleChanged.notify_all();
  m_impl->thread.join();
}

bool DeviceInterface::DoesPrinterTrackJobs() const {
  std::lock_guard guard(m_impl->stateLock);
  return m_impl->answering && m_impl->lastAnswer && m_impl->lastAnswer->tracksJobs;
}

bool DeviceInterface::IsDeviceAnswering() const {
  std::lock_guard guard(m_impl->stateLock);
  return m_impl->answering;
}

void DeviceInterface::SetRefreshInterval(DWORD statusPeriodMs, DWORD jobListPeriodMs) {
  const DWORD shorter = std::max(std::min(statusPeriodMs, jobListPeriodMs), SHORTEST_REFRESH_PERIOD_MS);
  {
    std::lock_guard guard(m_impl->scheduleLock);
    m_impl->period = std::chrono::milliseconds(shorter);
    m_impl->next = Clock::now() + m_impl->period;
  }
  m_impl->scheduleChanged.notify_all();
}

void DeviceInterface::ForcedRefreshDeviceStatus() {
  {
    std::lock_guard guard(m_impl->scheduleLock);
    m_impl->forced = true;
  }
  m_impl->scheduleChanged.notify_all();
}

bool DeviceInterface::FindCompletedTessalJob(JobStatus::_CompletedJob& job) const {
  if (job.strJobTag.IsEmpty()) return false;
  std::lock_guard guard(m_impl->stateLock);
  if (!m_impl->answering || !m_impl->lastAnswer) return false;
  for (const auto& ended : m_impl->lastAnswer->endedJobs) {
    if (ended.tag.CompareNoCase(job.strJobTag.View()) != 0) continue;
    job.nOutcome = ended.outcome;
    return true;
  }
  return false;
}

void DeviceInterface::IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) {
  std::optional<DeviceState> state;
  {
    std::lock_guard refreshing(m_impl->refreshLock);
    state = m_impl->AskAndKeep();
  }
  {
    std::lock_guard guard(m_impl->scheduleLock);
    m_impl->next = Clock::now() + m_impl->period;
  }
  if (!state) return;
  // Features the model declares but leaves unsupported, turned on by the
  // device's values.
  ICapabilitiesIntegrator& capabilities = integrator.GetCapabilitiesIntegrator();
  std::vector<FeatureId> turnedOn;
  for (const auto& value : state->settings) {
    const SettingIdentifier setting(value.feature);
    if (capabilities.IsSettingPresent(setting, false) && !capabilities.IsSettingPresent(setting, true))
      turnedOn.push_back(FeatureId(value.feature));
  }
  if (!turnedOn.empty()) capabilities.AddSupportedFeatures(SettingIdentifier(FEAT_JOB_SETTINGS_ROOT), turnedOn);
}

void DeviceInterface::UpdateCurrentSettings(FeatureServices& featureServices) {
  {
    std::lock_guard guard(m_impl->stateLock);
    m_impl->pFeatureServices = &featureServices;
  }
  std::lock_guard refreshing(m_impl->refreshLock);
  m_impl->Apply(featureServices);
}
