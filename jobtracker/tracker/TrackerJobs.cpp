// TrackerDlg: the jobs handed to the tracker, followed on the device until
// they end (or for ten minutes), the notices their end raises, held jobs and
// device alerts, and the launch of the fading notice.
#include <exception>

#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "jobtracker/tracking/DeviceSnapshot.h"
#include "jobtracker/tracking/NoticePreferences.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Gantor/UIPrinterMimic.h"
#include "platform/Time.h"
#include "platform/WideNumbers.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"

using jobtracker::JobMatch;
using jobtracker::NoticeMember;

namespace {

using jobtracker::kNotifyOnCompletedJobs;
using jobtracker::kNotifyOnOtherJobs;
// Polling period in milliseconds while a job is tracked; CheckJobsToTrack goes back to
// m_nIdleRefreshInterval when the list becomes empty.
constexpr DWORD kTrackingRefreshInterval = 5000;
constexpr DWORD kNoticeWaitMilliseconds = 2000;

constexpr UINT kTextJobCompleted = 1698;
constexpr UINT kTextJobWithDetail = 1640;
constexpr UINT kTextOtherJobWithDetail = 86;
constexpr UINT kTextOtherJob = 1468;
constexpr UINT kTextDetailLink = 1901;
constexpr UINT kTextOtherJobLink = 1301;

CQString Text(UINT id) { return TextResourceLoader::LoadStringW(id); }

// A value's text form for the reports.
CQString ValueText(int value) { return ValueId(value).GetValueName(); }

}  // namespace

bool TrackerDlg::Preference(const WCHAR* name) const { return jobtracker::ReadNoticePreference(m_User, name); }

// The strings come by value because the quotes are removed in place; a tag handed over as "AB12"
// in quotes is stored as AB12, the form the lookups compare. The job is added even without a
// device interface or data model; then the polling change or the checks are left out.
void TrackerDlg::AddJobToTrack(CQString displayName, CQString tag, CQString ownerWindow) {
  tag.Replace(u"\"", u"");
  ownerWindow.Replace(u"\"", u"");
  // A decimal window handle, as _wtoi reads it; 0 when there is no number.
  const LONG_PTR owner = _wtoi(ownerWindow.GetString());
  TrackedJob job{displayName, tag, ownerWindow};
  // Must be the same clock that CheckJobsToTrack subtracts from, or the job's age would be
  // meaningless.
  job.startTick = GetTickCount64();
  m_jobs.push_back(std::move(job));
  Q_TRACE(DebugMessageCategory::INFO, u"Job to track: tag \"%s\", display name \"%s\", owner window \"%s\"", tag,
          displayName, ownerWindow);
  if (m_pDeviceInterface != nullptr) {
    // Has to come before the checks: they may already find this job ended, remove it and set the
    // idle period. Set afterwards, the short period would stay on with no job tracked.
    m_pDeviceInterface->SetRefreshInterval(kTrackingRefreshInterval, kTrackingRefreshInterval);
  }
  RunBothJobChecks();
  if (owner != 0) SetForegroundWindow(reinterpret_cast<HWND>(owner));
}

// The record goes in with only the tag set, and its outcome is read only after the search
// succeeds. Without a device interface or a found record the answer is a default JobMatch, so the
// job simply gets its next chance at the following pass until it ages out.
JobMatch TrackerDlg::LookUpCompletedJob(const TrackedJob& job) {
  if (m_pDeviceInterface == nullptr) return JobMatch{};
  JobStatus::_CompletedJob completed;
  completed.strJobTag = job.tag;
  if (!m_pDeviceInterface->FindCompletedTessalJob(completed)) return JobMatch{};
  Q_TRACE(DebugMessageCategory::INFO, u"==JOBTRAK== !!JOB FOUND!!=%s %s", job.tag, job.displayName);
  return jobtracker::MatchCompletedOutcome(completed.nOutcome);
}

void TrackerDlg::RunBothJobChecks() {
  if (m_pDataModel == nullptr) return;
  const jobtracker::DeviceSnapshot device = jobtracker::ReadDeviceSnapshot(m_pDataModel->GetFeatureServices());
  // The attention check goes first because the matching pass may remove jobs from the list; both
  // work on the same snapshot, so they judge the same state of the device.
  CheckJobsNeedingAttention(device);
  CheckJobsToTrack(device);
}

void TrackerDlg::CheckJobsToTrack() {
  if (m_pDataModel == nullptr || m_jobs.empty()) return;
  CheckJobsToTrack(jobtracker::ReadDeviceSnapshot(m_pDataModel->GetFeatureServices()));
}

void TrackerDlg::CheckJobsToTrack(const jobtracker::DeviceSnapshot& device) {
  if (m_jobs.empty()) return;
  // The first job's flag holds for the whole pass, whichever job raises a notice;
  // LaunchFadeWindowMsg reads it. Flags of later jobs count only once they have moved to the
  // front.
  m_bWaitForNotice = m_jobs.front().waitForNotice;
  const int family = m_ProductData.GetControllerFamily(true);
  const bool searchesByTag = !m_ProductData.GetInfo(u"QBDS_SUPPORT").IsBlank();
  // Each record once, first to last; a removed record's place is taken by
  // the next one.
  for (size_t index = 0; index < m_jobs.size();) {
    // A copy, not a reference: the record is still used after the notice has been launched, and a
    // change to the vector in between would leave a reference dangling.
    const TrackedJob job = m_jobs[index];
    JobMatch match;
    switch (jobtracker::ChooseLookup(family, searchesByTag, job.tag)) {
      case jobtracker::Lookup::CompletedOutcome:
        match = LookUpCompletedJob(job);
        break;
      case jobtracker::Lookup::ByTag:
        match = jobtracker::MatchByTag(job.tag, device);
        break;
      case jobtracker::Lookup::ByNameAndOwner:
        match = jobtracker::MatchByNameAndOwner(job.displayName, User::GetUserNameW(), device);
        break;
    }
    // Runs before the removal test, so a job that ended gets its notice before its record goes.
    RaiseMatchNotice(job, match);
    // Whole seconds, rounded down: 600,999 ms give 600. The tick count is 64 bits wide, so it does
    // not wrap after about 49.7 days as the 32-bit one does.
    const ULONGLONG ageSeconds = (GetTickCount64() - job.startTick) / 1000;
    // Only a job that is neither handled nor too old moves the index on. With jobs A, B and C at
    // index 0, removing A puts B at 0, which the next round examines; incrementing there would
    // skip B.
    if (!match.handled && !jobtracker::OutlivedTracking(ageSeconds)) {
      ++index;
      continue;
    }
    m_jobs.erase(m_jobs.begin() + static_cast<std::ptrdiff_t>(index));
    // Other jobs still in the list keep the short period; only the removal that empties the list
    // changes it.
    if (m_jobs.empty() && m_pDeviceInterface != nullptr) {
      m_pDeviceInterface->SetRefreshInterval(m_nIdleRefreshInterval, m_nIdleRefreshInterval);
    }
  }
}

void TrackerDlg::RaiseMatchNotice(const TrackedJob& job, const JobMatch& match) {
  // An uncovered combination is reported and ends here, so no notice is raised for it even if the
  // match names one. Removal is decided separately by the caller from match.handled.
  if (match.uncovered) {
    if (match.fromOutcome) {
      Q_ASSERT(false,
               u"Unknown or unhandled job state reason in TrackerDlg::CheckJobsToTrack() for Tessal devices.  Need to "
               u"handle %s",
               ValueText(match.state));
    } else {
      CQString reasons;
      for (int reason : match.reasons) reasons += ValueText(reason) + CQString(u"\n\t\t\t");
      CQString combination;
      combination.Format(brannel::FormatText::Trusted(u"Job State = %s"), ValueText(match.state));
      combination += CQString(u"\nJob State Reasons = ") + reasons;
      Q_ASSERT(false, u"Unknown Combination of job-state and job-state-reasons. \n\n %s", combination);
    }
    return;
  }
  switch (match.notice) {
    case NoticeMember::None:
      break;
    case NoticeMember::JobCompleted:
      NotifyJobCompleted(job.displayName);
      break;
    case NoticeMember::OtherJobWithText:
      NotifyOtherJobWithText(job.displayName, Text(match.textId));
      break;
    case NoticeMember::JobWithDetail:
      NotifyJobWithDetail(job.displayName, match.detail);
      break;
    case NoticeMember::OtherJob:
      NotifyOtherJob(job.displayName);
      break;
    case NoticeMember::OtherJobWithDetail:
      NotifyOtherJobWithDetail(job.displayName, match.detail);
      break;
  }
}

void TrackerDlg::CheckJobsNeedingAttention() {
  if (m_pDataModel == nullptr) return;
  CheckJobsNeedingAttention(jobtracker::ReadDeviceSnapshot(m_pDataModel->GetFeatureServices()));
}

// Each job is decided on its own against one snapshot. The alert text is chosen once before the
// loop, since an alert belongs to the device and the same text serves every job it is raised for.
void TrackerDlg::CheckJobsNeedingAttention(const jobtracker::DeviceSnapshot& device) {
  const bool notifyOthers = Preference(kNotifyOnOtherJobs);
  CQString alertText;
  bool alertNoticesOn = false;
  if (const jobtracker::DeviceAlertEntry* alert = jobtracker::SelectReportedAlert(device)) {
    // The description stands in for a blank title.
    alertText = alert->title.IsBlank() ? alert->description : alert->title;
    // Stays false when no alert is reported, so DecideAttention gets true only if there is an
    // alert and the preference is on.
    alertNoticesOn = notifyOthers;
  }
  for (size_t index = 0; index < m_jobs.size(); ++index) {
    if (m_jobs[index].notified) continue;
    const jobtracker::AttentionDecision decision = jobtracker::DecideAttention(
        m_jobs[index].tag, device, alertNoticesOn, notifyOthers, m_bNotificationsEnabled);
    // Set before the launch and independently of raise: a job can be marked without a notice, and
    // later passes then skip it. A job left unmarked is decided again at the next pass.
    if (decision.markNotified) m_jobs[index].notified = true;
    if (!decision.raise) continue;
    const CQString displayName = m_jobs[index].displayName;
    if (decision.alertText) {
      LaunchFadeWindowMsg(alertText, displayName, g_strInstanceLabel, CQString(), CQString(), 4);
    } else {
      LaunchFadeWindowMsg(Text(decision.textId), displayName, g_strInstanceLabel, Text(decision.fifthTextId),
                          CQString(), 4);
    }
  }
}

void TrackerDlg::NotifyJobCompleted(CQString displayName) {
  if (!Preference(kNotifyOnCompletedJobs) || !m_bNotificationsEnabled) return;
  LaunchFadeWindowMsg(Text(kTextJobCompleted), displayName, g_strInstanceLabel, CQString(), CQString(), 1);
}

void TrackerDlg::NotifyOtherJobWithText(CQString displayName, CQString message) {
  if (!Preference(kNotifyOnOtherJobs) || !m_bNotificationsEnabled) return;
  LaunchFadeWindowMsg(message, displayName, g_strInstanceLabel, CQString(), CQString(), 2);
}

void TrackerDlg::NotifyJobWithDetail(CQString displayName, CQString detail) {
  // Either preference is enough here, unlike the other notices, which each follow a single one.
  const bool allowed = Preference(kNotifyOnCompletedJobs) || Preference(kNotifyOnOtherJobs);
  if (!allowed || !m_bNotificationsEnabled) return;
  LaunchFadeWindowMsg(Text(kTextJobWithDetail), displayName, g_strInstanceLabel, detail, Text(kTextDetailLink), 2);
}

void TrackerDlg::NotifyOtherJob(CQString displayName) {
  // The one notice that does not look at m_bNotificationsEnabled.
  if (!Preference(kNotifyOnOtherJobs)) return;
  LaunchFadeWindowMsg(Text(kTextOtherJob), displayName, g_strInstanceLabel, CQString(), Text(kTextOtherJobLink), 3);
}

void TrackerDlg::NotifyOtherJobWithDetail(CQString displayName, CQString detail) {
  if (!Preference(kNotifyOnOtherJobs) || !m_bNotificationsEnabled) return;
  LaunchFadeWindowMsg(Text(kTextOtherJobWithDetail), displayName, g_strInstanceLabel, detail, Text(kTextDetailLink),
                      2);
}

// The result is the caller's own string, returned by reference for convenience. The loaded format
// is held in a local so that its characters stay valid while Format reads them.
CQString& TrackerDlg::BuildWindowTitle(CQString& title, const CQString& printerName) const {
  const CQString format = Text(m_bAlternateTitle ? jobtracker::IDS_TITLE_ALTERNATE : jobtracker::IDS_TITLE);
  title.Format(brannel::FormatText::Trusted(format.GetString()), printerName);
  return title;
}

// Builds a fresh record, so nothing carries over from the previous notice, then stores it and
// replaces the notice showing. The preference tests belong to the callers; only the sound
// preference is read here.
void TrackerDlg::LaunchFadeWindowMsg(const CQString& message, const CQString& jobName, const CQString& printerLabel,
                                     CQString fifthText, CQString sixthText, int kind) {
  Q_TRACE(DebugMessageCategory::INFO, u"Launching Fadeout Popup window");
  jobtracker::NoticeRecord record;
  record.message = message;
  record.jobName = jobName;
  record.printerLabel = printerLabel;
  LONG position = -1;
  try {
    position = m_User.GetUserDataLongFromRegistry(jobtracker::kTrackerUserKey, jobtracker::kNoticePosition, -1, true);
  } catch (const std::exception&) {
    position = -1;
  }
  // One registry value packs both coordinates, x in the low 16 bits and y in the high 16. For
  // example 0x00C80064 gives x = 100 and y = 200. The value -1 means no saved position, also after
  // a failed read, and leaves the record's default coordinates.
  if (position != -1) {
    const auto packed = static_cast<ULONG>(position);
    record.x = static_cast<int>(packed & 0xFFFF);
    record.y = static_cast<int>((packed >> 16) & 0xFFFF);
  }
  record.playSound = Preference(jobtracker::kPlaySound);
  // Texts a kind does not take are dropped even if passed: kind 1 takes neither, kind 3 only the
  // sixth, kinds 2 and 4 both.
  if (kind == 2 || kind == 4) record.fifthText = fifthText;
  if (kind == 2 || kind == 3 || kind == 4) record.sixthText = sixthText;
  record.kind = kind;

  CQString folder;
  // Without a picture folder the record's picture path stays as it was constructed, and the notice
  // is launched all the same.
  if (m_ProductData.GetPath(ProductData::PATH_PRINTER_PICTURES, folder)) {
    UIPrinterMimic mimic(m_ProductData, nullptr);
    std::vector<CQString> pictures;
    mimic.getTVRMimics(nullptr, pictures);
    // None or two pictures are the expected counts. With one or three the assertion reports it,
    // but the first picture is still used; with none the general bitmap's name is taken.
    if (!pictures.empty() && pictures.size() != 2) {
      Q_ASSERT(false, u"Please provide both the model specific mimics  in model specific PMM file");
    }
    const CQString file = pictures.empty() ? CQString(u"MpdPrinterMimic.bmp") : pictures.front();
    record.picturePath.Format(brannel::FormatText::Trusted(u"%s\\%s"), folder, file);
  }

  // Stored before anything is opened, because Open gets this member and not the local record; it
  // is filled even without a notice object.
  m_NoticeRecord = record;
  m_NoticeRecord.filled = true;
  // The order matters: the wait gives the showing notice up to two seconds to end by itself, and
  // only then is it closed to make room for the new one.
  if (m_pNotice != nullptr && m_pNotice->IsActive() && m_bWaitForNotice) m_pNotice->WaitForEnd(kNoticeWaitMilliseconds);
  if (m_pNotice != nullptr) m_pNotice->CloseShowing();
  // Posted, so the launch goes on without waiting for the tracker window to handle it.
  PostMessageW(g_hTrackerWnd, jobtracker::WM_TRACKER_POPUP_DONE, 0, 0);
  // With a kind outside 1 to 4 the old notice is closed and the record stored, but nothing new
  // opens.
  if (kind >= 1 && kind <= 4 && m_pNotice != nullptr) m_pNotice->Open(m_NoticeRecord);
  Q_TRACE(DebugMessageCategory::INFO, u"Finished Launching Fadeout Popup");
}
