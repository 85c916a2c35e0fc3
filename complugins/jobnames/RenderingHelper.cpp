/*
 * Turns device settings, the devmode and a per-user counter into a job's name, its colour
 * permission and its entry in the spooler's queue. IsOkToPrintInColor and MaskJobName take a
 * finished job name as input, and MaskJobName acts only under the same device setting that makes
 * GetJobName build the name from the user's name. The device settings are opened anew in each
 * call, so nothing is cached here between jobs.
 */
#include "complugins/jobnames/RenderingHelper.h"

#include <exception>
#include <string>

#include "complugins/devmode/QDevmode.h"
#include "complugins/jobnames/DeviceSettingSwitches.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/PrintJob.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/User.h"
#include "platform/Devmode.h"

namespace {

constexpr AttributeBytesFeatureId SETTING_JOB_NAME_FROM_USER = 822;
constexpr AttributeBytesFeatureId SETTING_COLOUR_ONLY_FOR_MARKED_JOBS = 665;
constexpr AttributeBytesFeatureId SETTING_COLOUR_ACCESS = 652;
constexpr LONG VAL_COLOUR_FORBIDDEN = 9430;
constexpr ULONGLONG CAPABILITY_MASK = 0x807C0;
constexpr ULONGLONG CAPABILITY_ALWAYS_COLOUR = 0x80000 | 0x400;
constexpr LONG LAST_JOB_INDEX = 999;

const WCHAR* const JOB_INDEX_SECTION = u"UserPreferenceVerticalFeature";
const WCHAR* const JOB_INDEX_VALUE = u"JobIndex";

}  // namespace

CQString RenderingHelper::GetJobName(QDevmode& devmode, HANDLE hPrinter, CQString documentName) {
  DeviceSettingsManager settings(hPrinter);
  if (jobnames::IsDeviceSettingOn(settings, SETTING_JOB_NAME_FROM_USER)) {
    CQString userName;
    devmode.GetStringItem(DEVMODE_KEY_USER_NAME, userName);
    Q_ASSERT(!userName.IsEmpty(), u"Attempt to get user name failed in RenderingHelper::GetJobName()");

    const User store(CQString(u"PrinterDriver"));
    LONG counter = store.GetUserDataLongFromRegistry(CQString(JOB_INDEX_SECTION), CQString(JOB_INDEX_VALUE), 1, true);
    // The counter runs from 1 to 999; a stored number outside that (past
    // 999, or a value no job name could have left) starts again at 1.
    if (counter > LAST_JOB_INDEX || counter < 1) counter = 1;
    CQString number;
    number.Format(u"%03d", static_cast<int>(counter));
    // The user name is text, never a format.
    CQString jobName(userName);
    // For example, user name "ann" with counter 7 gives "ann007".
    jobName += number;
    // The next number is stored without wrapping: after job 999 the store holds 1000, which the
    // range check of the next call turns into 1.
    store.StoreUserDataLongInRegistry(CQString(JOB_INDEX_SECTION), CQString(JOB_INDEX_VALUE), false, counter + 1,
                                      true);
    return jobName;
  }
  // Works on a copy and replaces unit by unit, so a CR LF pair becomes two blanks and the length
  // stays the same.
  std::u16string name(documentName.View());
  for (char16_t& unit : name) {
    if (unit == u'\r' || unit == u'\n') unit = u' ';
  }
  return CQString(std::move(name));
}

bool RenderingHelper::IsOkToPrintInColor(HANDLE hPrinter, const DEVMODEW* pDevmode, const CQString& jobName) {
  DeviceSettingsManager settings(hPrinter);
  if (jobnames::IsDeviceSettingOn(settings, SETTING_COLOUR_ONLY_FOR_MARKED_JOBS)) {
    const std::u16string_view name = jobName.View();
    bool fMarked = false;
    // The search is case-sensitive, hence both spellings; "%40" is the percent-encoded form of
    // "@". A mark may stand anywhere in the name.
    for (const std::u16string_view mark : {u"@C", u"@c", u"%40c", u"%40C"}) {
      if (name.find(mark) != std::u16string_view::npos) {
        fMarked = true;
        break;
      }
    }
    // A mark only passes this first gate; the rules below can still refuse colour.
    if (!fMarked) return false;
  }
  bool found = false;
  // The call fills found before the right side of && reads it, so the two operands must keep this
  // order.
  if (settings.GetOptionValueFromAttributeBytes(SETTING_COLOUR_ACCESS, &found) == VAL_COLOUR_FORBIDDEN && found) {
    return false;
  }
  if ((PrintDriver::GetDriverCapability(hPrinter, CAPABILITY_MASK) & CAPABILITY_ALWAYS_COLOUR) != 0) return true;
  // The assertion also yields the tested condition, so a null devmode leaves here before dmColor
  // is read.
  if (!Q_ASSERT(pDevmode != nullptr, u"RenderingHelper::IsOkToPrintInColor: no devmode")) return true;
  return pDevmode->dmColor != DMCOLOR_MONOCHROME;
}

void RenderingHelper::MaskJobName(QDevmode& devmode, HANDLE hPrinter, DWORD jobId, const CQString& jobName) {
  CQString userName;
  devmode.GetStringItem(DEVMODE_KEY_USER_NAME, userName);
  if (jobName.Find(userName) < 0) return;
  DeviceSettingsManager settings(hPrinter);
  if (!jobnames::IsDeviceSettingOn(settings, SETTING_JOB_NAME_FROM_USER)) return;

  PrintJob job(hPrinter, jobId);
  JOB_INFO_1W record{};
  try {
    // A shallow copy: the changes below touch only the local record, not the job object's buffer.
    record = *reinterpret_cast<const JOB_INFO_1W*>(job.GetJobInfo(1));
  } catch (const std::exception&) {
    return;  // no record: nothing to show
  }
  // The record's texts point into the job object's buffer, which stays
  // until the next read.
  record.Position = JOB_POSITION_UNSPECIFIED;
  // The record borrows the text of jobName, which must therefore stay unchanged until SetJobInfo
  // has returned.
  record.pDocument = const_cast<LPWSTR>(jobName.GetString());
  if (!job.SetJobInfo(1, reinterpret_cast<const BYTE*>(&record))) {
    Q_ASSERT(false, u"SetJob() API call is failed in RenderingHelper::MaskJobName()");
  }
}
