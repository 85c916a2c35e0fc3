// The job's user name: the spooler's job owner unless a switch the printer
// or the job carries allows a substitute, each substitute traced with its
// source and, for support, logged in the area "LDAP".
#include <exception>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/jobnames/DeviceSettingSwitches.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/Logger.h"
#include "outside/Brannel/PrintJob.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/User.h"

namespace {

constexpr AttributeBytesFeatureId FEAT_TAKE_ITEM_USER_NAME = 961;
constexpr AttributeBytesFeatureId FEAT_USER_NAME_OVERRIDE = 1014;
constexpr AttributeBytesFeatureId ATTRIBUTE_USER_NAME_SOURCE = 814;
constexpr LONG VAL_USER_NAME_FROM_ITEM = 9815;
constexpr AttributeBytesFeatureId SETTING_PRINCIPAL_NAMES = 1163;

const WCHAR* const NOT_AVAILABLE = u"Not Available";

// Names only the source; the user name itself is passed to the logger, not to this trace.
void TraceSource(const WCHAR* source) {
  Q_TRACE(DebugMessageCategory::INFO, u"The job user name is taken from %s.", source);
}

}  // namespace

// Works through the sources in order. The first three steps may each overwrite the name before
// them, while the later ones run only if it is still empty. For example, with item 45 allowed and
// holding "A", setting 1163 off and job feature 1014 holding "B", the answer is "B"; without
// feature 1014 it is "A".
CQString RenBase::GetJobUserName(HANDLE hPrinter, QOemPdev& pdev, QDevmode& devmode, bool* pfPrincipalNames) {
  CQString name;
  DeviceSettingsManager settings(hPrinter);

  // A name given with the job stands only where the job or the printer
  // says it may.
  AttributeBytesIndexedList installed;
  settings.GetCollectionFromAttributeBytes(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, installed);
  const bool fJobSwitch = devmode.GetBooleanValueFromAttributeBytes(FEAT_TAKE_ITEM_USER_NAME);
  const bool fPrinterSwitch = installed.GetOptionValue(ATTRIBUTE_USER_NAME_SOURCE) == VAL_USER_NAME_FROM_ITEM;
  CQString given;
  // Read even when no switch is on, so that an ignored name can still be traced.
  const bool fGiven = pdev.GetItem(QOEMPDEV_ITEM_USER_NAME, given);
  // Either switch is enough. If one is on but the item is missing, the name stays empty and the
  // later sources get their turn.
  if (fJobSwitch || fPrinterSwitch) {
    if (fGiven) {
      name = given;
      TraceSource(fJobSwitch ? u"item 45 (job feature 961)" : u"item 45 (device attribute 814)");
    }
  } else if (fGiven) {
    TraceSource(u"nowhere new: item 45 is ignored without job feature 961 or device attribute 814");
  }

  Logger logger;
  if (logger.IsLoggingEnabledW(CQString(u"LDAP"))) {
    logger.OpenFile(CQString(u"LDAPTraceLog.txt"), CQString(u"Generating PDL"));
  }

  // The directory's name counts only while the printer asks for principal
  // names.
  const bool fPrincipalNames = jobnames::IsDeviceSettingOn(settings, SETTING_PRINCIPAL_NAMES);
  // Set before a name is chosen, so the caller learns the setting whichever source wins. The
  // pointer may be null.
  if (pfPrincipalNames != nullptr) *pfPrincipalNames = fPrincipalNames;
  CQString directoryName;
  bool fDirectoryName = pdev.GetItem(QOEMPDEV_ITEM_LDAP_USER_NAME, directoryName);
  if (fDirectoryName && !fPrincipalNames) {
    TraceSource(u"nowhere new: item 51 is ignored while device setting 1163 is off");
    // Flag and text are both reset, so the log line and the override step below treat the
    // directory's name as absent.
    fDirectoryName = false;
    directoryName = CQString();
  }

  // Replaces a name already taken from item 45. An item 51 that is present, even if empty, skips
  // this step.
  if (!fDirectoryName && fPrincipalNames) {
    name = User::GetUserPrincipalName();
    if (!name.IsEmpty()) {
      TraceSource(u"the account's principal name (device setting 1163)");
    } else {
      name = User::GetUserNameW();
      TraceSource(u"the account's user name (device setting 1163, no principal name)");
    }
  }

  logger.LogMessage(u"The Username retrieved from LDAP is (%s)\r\n",
                    fDirectoryName ? directoryName : CQString(NOT_AVAILABLE));

  CQString overrideName;
  // Presets the source for the case where the directory's name is used; the branch below changes
  // it for the job feature.
  const WCHAR* overrideSource = u"item 51 (device setting 1163)";
  // The job feature is consulted only when the directory gives no usable name, so a non-empty item
  // 51 outranks feature 1014.
  if (!fDirectoryName || directoryName.IsEmpty()) {
    bool fFound = false;
    const CQString feature = devmode.GetStringValueFromAttributeBytes(FEAT_USER_NAME_OVERRIDE, &fFound);
    logger.LogMessage(u"The Username retrieved from FEAT_USER_NAME_OVERRIDE is (%s)\r\n",
                      fFound ? feature : CQString(NOT_AVAILABLE));
    overrideName = fFound ? feature : CQString();
    overrideSource = u"job feature 1014";
  } else {
    overrideName = directoryName;
  }
  // An empty override leaves the name chosen so far; a non-empty one beats both item 45 and the
  // account's name.
  if (!overrideName.IsEmpty()) {
    name = overrideName;
    logger.LogMessage(u"Using (%s) from override features\r\n", name);
    TraceSource(overrideSource);
  }

  // Reached with an empty name only, so the spooler is not asked when a substitute was found.
  if (name.IsEmpty()) {
    DWORD jobId = 0;
    if (!pdev.GetItem(QOEMPDEV_ITEM_JOB_ID, jobId)) {
      logger.LogMessage(u"Not using the name from JOB_INFO_1 because the JobId is missing\r\n");
    } else {
      // A failed job query must not end the search: the exception stops here and the name stays
      // empty for the two fallbacks below.
      try {
        PrintJob job(hPrinter, jobId);
        const auto* info = reinterpret_cast<const JOB_INFO_1W*>(job.GetJobInfo(1));
        // A job without an owner name is no error; the search simply goes on.
        if (info->pUserName != nullptr) {
          name = CQString(info->pUserName);
          logger.LogMessage(u"Using (%s) from JOB_INFO_1 because the previously obtained username is blank\r\n",
                            name);
          TraceSource(u"the spooler's job owner");
        }
      } catch (const std::exception&) {
        Q_TRACE(DebugMessageCategory::INFO, u"Unable to get username from job, using a blank name");
        name = CQString();
        logger.LogMessage(u"Not using the name from JOB_INFO_1 because the username of an error!\r\n");
      }
    }
  }

  // Limited to application and SplWow64 processes; elsewhere the process's account need not be the
  // user who printed.
  if (name.IsEmpty() && DriverLoadedContext::IsApplicationOrSplWow64Context()) {
    name = User::GetUserNameW();
    logger.LogMessage(u"Using logger.Logged in user (%s) because we are in the application context\r\n", name);
    TraceSource(u"the application's user");
  }

  if (name.IsEmpty()) {
    // The last source. The call's own result is not looked at; whether the name is empty decides.
    devmode.GetStringItem(DEVMODE_KEY_USER_NAME, name);
    logger.LogMessage(u"Using (%s) from devmode\r\n", name);
    if (!name.IsEmpty()) TraceSource(u"the devmode's user name (string item 4)");
  }

  // An empty name is reported but still returned, so callers have to cope with one.
  Q_ASSERT(!name.IsEmpty(), u"Unable to get user name from job!");
  return name;
}
