#include "outside/Coldra/DeviceInterface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "outside/Coldra/detail/DeviceStateDocument.h"
#include "platform/Clock.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkEndpoint.h"

using coldra::detail::DeviceAlert;
using coldra::detail::DeviceJob;
using coldra::detail::DeviceState;
using coldra::detail::ParseDeviceStateDocument;

namespace {

constexpr const char* kStatePath = "/qelvo-device/state";
constexpr const char* kCancelPath = "/qelvo-device/cancel?job=";
constexpr int kFeatureJobs = 866;
constexpr int kFeatureAlerts = 879;
// How often the refresh thread looks at a clock that is not real: such a
// clock moves only when a test advances it, which wakes no one.
constexpr auto kManualClockLook = std::chrono::milliseconds(2);

std::uint64_t NowMs() { return platform::CurrentClock().SteadyMilliseconds(); }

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

// Sets one feature of a list entry when the entry has it with that kind.
template <typename Ref, typename Value>
void SetEntryValue(Ref ref, FeatureKind kind, const std::optional<Value>& value) {
  if (value && ref.IsSupported() && ref.GetKind() == kind) ref.SetValue(*value);
}

void WriteJob(ListOfFeaturesRef entry, const DeviceJob& job) {
  SetEntryValue(entry.GetIntegerFeature(FeatureId(867)), FEATURE_KIND_INTEGER, job.id);
  SetEntryValue(entry.GetStringFeature(FeatureId(78)), FEATURE_KIND_STRING, job.name);
  SetEntryValue(entry.GetStringFeature(FeatureId(278)), FEATURE_KIND_STRING, job.owner);
  if (job.state) SetEntryValue(entry.GetOptionFeature(FeatureId(279)), FEATURE_KIND_OPTION, std::optional(ValueId(*job.state)));
  if (job.reasons) {
    ListOfValuesRef reasons = entry.GetListOfValues(FeatureId(868));
    if (reasons.IsSupported() && reasons.GetKind() == FEATURE_KIND_LIST_OF_VALUES) {
      for (int reason : *job.reasons) reasons.CreateOptionFeature().SetValue(ValueId(reason));
    }
  }
  SetEntryValue(entry.GetStringFeature(FeatureId(925)), FEATURE_KIND_STRING, job.detail);
  SetEntryValue(entry.GetStringFeature(FeatureId(716)), FEATURE_KIND_STRING, job.tag);
  SetEntryValue(entry.GetIntegerFeature(FeatureId(281)), FEATURE_KIND_INTEGER, job.pages);
  SetEntryValue(entry.GetDateTimeFeature(FeatureId(836)), FEATURE_KIND_DATE_TIME, job.submitted);
  SetEntryValue(entry.GetDateTimeFeature(FeatureId(837)), FEATURE_KIND_DATE_TIME, job.completed);
}

void WriteAlert(ListOfFeaturesRef entry, const DeviceAlert& alert) {
  SetEntryValue(entry.GetStringFeature(FeatureId(881)), FEATURE_KIND_STRING, alert.title);
  SetEntryValue(entry.GetStringFeature(FeatureId(882)), FEATURE_KIND_STRING, alert.description);
  if (alert.severity)
    SetEntryValue(entry.GetOptionFeature(FeatureId(883)), FEATURE_KIND_OPTION, std::optional(ValueId(*alert.severity)));
  SetEntryValue(entry.GetStringFeature(FeatureId(884)), FEATURE_KIND_STRING, alert.help);
  if (alert.kind)
    SetEntryValue(entry.GetOptionFeature(FeatureId(886)), FEATURE_KIND_OPTION, std::optional(ValueId(*alert.kind)));
}

// Replaces the items of a list of feature lists with the entries; nothing
// when the model does not have the list.
template <typename Entry, typename Write>
void ReplaceList(FeatureServices& featureServices, int feature, const std::vector<Entry>& entries, Write write) {
  ListOfValuesRef list = featureServices.GetListOfValues(SettingIdentifier(feature));
  if (!list.IsSupported()) return;
  for (unsigned int count = list.GetNumItems(); count > 0; --count) list.DeleteItem(count - 1);
  for (const Entry& entry : entries) write(list.CreateListOfFeatures(), entry);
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

  // The job list and alerts last written into the model: a list is
  // rewritten only when the device gives another one, so that the model's
  // observers hear of a change only when there is one.
  std::optional<std::vector<DeviceJob>> writtenJobs;
  std::optional<std::vector<DeviceAlert>> writtenAlerts;

  // The refresh thread's schedule, in milliseconds of the process's clock
  // (platform/Clock.h), so that tests can step the polling.
  std::mutex scheduleLock;
  std::condition_variable scheduleChanged;
  std::uint64_t period = DEFAULT_REFRESH_PERIOD_MS;
  std::uint64_t next = NowMs() + period;
  bool forced = false;
  bool stopping = false;
  std::thread thread;

  // The body of the device's 200 reply to a request for path; nothing
  // without a device or a good reply.
  std::optional<std::string> Get(const std::string& path) const {
    if (!endpoint) return std::nullopt;
    std::optional<platform::HttpReply> reply = platform::HttpGet(*endpoint, path, limits);
    if (!reply || reply->status != 200) return std::nullopt;
    return std::move(reply->body);
  }

  // Asks the device; nothing when it does not answer.
  std::optional<DeviceState> Ask() const {
    const std::optional<std::string> body = Get(kStatePath);
    if (!body) return std::nullopt;
    return ParseDeviceStateDocument(*body);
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
    if (answered && state) {
      for (const auto& value : state->settings) WriteSetting(featureServices, value);
      if (writtenJobs != state->jobs) {
        ReplaceList(featureServices, kFeatureJobs, state->jobs, WriteJob);
        writtenJobs = state->jobs;
      }
      if (writtenAlerts != state->alerts) {
        ReplaceList(featureServices, kFeatureAlerts, state->alerts, WriteAlert);
        writtenAlerts = state->alerts;
      }
    }
    featureServices.EndMassSet();
  }

  void Run() {
    std::unique_lock guard(scheduleLock);
    while (!stopping) {
      const std::uint64_t now = NowMs();
      if (!forced && now < next) {
        const auto wait = platform::CurrentClock().IsReal() ? std::chrono::milliseconds(next - now) : kManualClockLook;
        const std::uint64_t due = next;
        scheduleChanged.wait_for(guard, wait, [&] { return stopping || forced || next != due; });
        continue;  // looks again: the time, the period or a request may have changed
      }
      forced = false;
      guard.unlock();
      Refresh();
      guard.lock();
      // The period counts from when this refresh started, not from when its
      // answer came; a refresh that outlasted its period (a silent device)
      // counts it from its end, so that a silent device is not asked
      // without pause.
      next = now + period;
      const std::uint64_t ended = NowMs();
      if (next < ended) next = ended + period;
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
    m_impl->period = shorter;
    m_impl->next = NowMs() + m_impl->period;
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

int DeviceInterface::DeleteActivePrintJob(int jobId) {
  if (jobId == 0 || !m_impl->endpoint) return CANCEL_NOT_SENT;
  const std::optional<std::string> body = m_impl->Get(kCancelPath + std::to_string(jobId));
  if (!body) return CANCEL_NO_ANSWER;
  const std::optional<int> result = coldra::detail::ParseCancelAnswerDocument(*body);
  if (!result) return CANCEL_NO_ANSWER;
  // The job list changes with a cancel: the model hears of it soon.
  if (*result == 0) ForcedRefreshDeviceStatus();
  return *result;
}

void DeviceInterface::IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) {
  std::optional<DeviceState> state;
  {
    std::lock_guard refreshing(m_impl->refreshLock);
    state = m_impl->AskAndKeep();
  }
  {
    std::lock_guard guard(m_impl->scheduleLock);
    m_impl->next = NowMs() + m_impl->period;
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
