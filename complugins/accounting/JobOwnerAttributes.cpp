/*
 * Settles a job's accounting system and mode, then fills the owner ids and protected values from
 * one of two sources. System and mode come from the device settings, though a caller's system can
 * replace the first; a set of early exits then decides whether accounting applies. The mode and,
 * for some modes, the job's colour or fax type choose between per-PDEV items and stored device
 * settings. Both sources feed the same final steps, which swap in the logged-on user's name,
 * encrypt on request and drop an id mode that does not fit the system.
 */
#include "complugins/accounting/JobOwnerAttributes.h"

#include "complugins/devmode/QDevmode.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/DataEncrypter.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/User.h"
#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "platform/Devmode.h"

namespace {

// Device settings (collection 926).
constexpr AttributeBytesFeatureId kSystem = 239;
constexpr AttributeBytesFeatureId kMode = 240;
constexpr AttributeBytesFeatureId kStoredUserId = 244;
constexpr AttributeBytesFeatureId kStoredAccountId = 245;
constexpr AttributeBytesFeatureId kStoredIdMode = 246;
constexpr AttributeBytesFeatureId kStoredFirstValue = 604;
constexpr AttributeBytesFeatureId kStoredSecondValue = 605;
constexpr AttributeBytesFeatureId kStoredThirdId = 606;
constexpr AttributeBytesFeatureId kHandOnFirst = 843;
constexpr AttributeBytesFeatureId kHandOnSecond = 844;
constexpr AttributeBytesFeatureId kColourRule = 971;
constexpr AttributeBytesFeatureId kNewerAccountId = 1112;
constexpr AttributeBytesFeatureId kLoggedOnUserAsId = 1148;
constexpr AttributeBytesFeatureId kDeviceSystemWins = 1175;
// Job settings.
constexpr AttributeBytesFeatureId kJobType = 36;
constexpr AttributeBytesFeatureId kColourMode = 115;
constexpr AttributeBytesFeatureId kColourCorrection = 143;

constexpr LONG kNoSystem = 7620;
constexpr LONG kPromptingSystem = 7621;
constexpr LONG kModeOff = 7640;
constexpr LONG kModeTyped = 7641;
constexpr LONG kModeTypedForColour = 7644;
constexpr LONG kModeTypedForFax = 7645;
constexpr LONG kModeTypedForColourOrMonoFax = 7647;
constexpr LONG kModeTypedForNonFax = 11286;
constexpr LONG kColourFieldDecides = 10301;
constexpr LONG kHandOn = 8795;
constexpr LONG kMonochromeMode = 5971;
constexpr LONG kMonochromeCorrection = 6018;
constexpr LONG kFaxJob = 7894;
constexpr UINT kTextLoggedOnUser = 632;
// Unsigned like the output fields it fills, so comparisons with LONG settings cast it.
constexpr DWORD kUnspecified = 5001;

// Lists the same five modes as the switch in GetJobOwnerAttributes; a mode added to one needs
// adding to the other, or the early exit and the choice of source disagree.
bool IsPromptedMode(LONG mode) {
  return mode == kModeTyped || mode == kModeTypedForColour || mode == kModeTypedForFax ||
         mode == kModeTypedForColourOrMonoFax || mode == kModeTypedForNonFax;
}

CQString Item(PdevItemStore& pdev, LONG id) {
  CQString text;
  pdev.GetItem(id, text);
  return text;
}

// The public colour field counts only under rule 10301, and only to say monochrome. A null public
// devmode or another dmColor falls through to the job settings, where either one is enough.
bool IsMonochromeJob(const AttributeBytesIndexedList& device, QDevmode& devmode) {
  if (device.GetOptionValue(kColourRule) == kColourFieldDecides) {
    const DEVMODEW* publicDevmode = devmode.GetPPublicDevmode();
    if (publicDevmode != nullptr && publicDevmode->dmColor == DMCOLOR_MONOCHROME) return true;
  }
  return devmode.GetOptionValueFromAttributeBytes(kColourMode) == kMonochromeMode ||
         devmode.GetOptionValueFromAttributeBytes(kColourCorrection) == kMonochromeCorrection;
}

}  // namespace

bool GetJobOwnerAttributes(HANDLE hPrinter, const ProductData* /*pProductData*/, PdevItemStore& pdev,
                           QDevmode& devmode, JobOwnerAttributes& attributes, DWORD dwCallerSystem,
                           bool fCallerSystemGiven) {
  // Resetting first gives the early false return its 5001 values and empty ids, whatever the
  // caller passed in.
  attributes = JobOwnerAttributes();
  // 1: system and mode from the device settings.
  DeviceSettingsManager deviceSettings(hPrinter);
  AttributeBytesIndexedList device;
  deviceSettings.GetCollectionFromAttributeBytes(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, device);
  bool systemFound = false;
  LONG system = device.GetOptionValue(kSystem, &systemFound);
  // A caller's system also counts as found, so a device without setting 239 can still pass the
  // check below; setting 1175 keeps the device's own value.
  if (fCallerSystemGiven && !device.GetBooleanValue(kDeviceSystemWins)) {
    system = static_cast<LONG>(dwCallerSystem);
    systemFound = true;
  }
  bool modeFound = false;
  const LONG mode = device.GetOptionValue(kMode, &modeFound);
  // 2, 3: whether accounting applies.
  DWORD prompt = 1;
  // A missing item counts as 1, so system 7621 with a typed mode returns false unless the item is
  // present and 0.
  if (!pdev.GetItem(QOEMPDEV_ITEM_OWNER_ACCOUNTING, prompt)) prompt = 1;
  if (!systemFound || !modeFound || system == static_cast<LONG>(kUnspecified) ||
      mode == static_cast<LONG>(kUnspecified) || system == kNoSystem || mode == kModeOff ||
      (system == kPromptingSystem && IsPromptedMode(mode) && prompt != 0)) {
    return false;
  }
  // 4: the source of the values.
  const LONG jobType = devmode.GetOptionValueFromAttributeBytes(kJobType);
  bool typed = false;
  switch (mode) {
    case kModeTyped:
      typed = true;
      break;
    case kModeTypedForColour:
      typed = !IsMonochromeJob(device, devmode);
      break;
    case kModeTypedForFax:
      typed = jobType == kFaxJob;
      break;
    case kModeTypedForColourOrMonoFax:
      // A monochrome job takes typed values only when it is a fax; a colour job takes them
      // whatever its type.
      typed = IsMonochromeJob(device, devmode) ? jobType == kFaxJob : true;
      break;
    case kModeTypedForNonFax:
      typed = jobType != kFaxJob;
      break;
    default:
      break;
  }
  // Loaded ahead of the branch because ids from either source are compared with it. The later
  // empty check keeps an empty id from matching an empty text and becoming the user name.
  const CQString loggedOnUser = TextResourceLoader::LoadStringW(kTextLoggedOnUser);
  CQString firstValue;
  CQString secondValue;
  if (typed) {
    // 5: the values typed for the job.
    attributes.sUserId = Item(pdev, QOEMPDEV_ITEM_OWNER_USER);
    attributes.sAccountId = Item(pdev, QOEMPDEV_ITEM_OWNER_ACCOUNT);
    attributes.sThirdId = Item(pdev, QOEMPDEV_ITEM_OWNER_THIRD_TEXT);
    firstValue = Item(pdev, QOEMPDEV_ITEM_OWNER_SECRET_FIRST);
    secondValue = Item(pdev, QOEMPDEV_ITEM_OWNER_SECRET_SECOND);
    DWORD idMode = 0;
    const bool idModeFound = pdev.GetItem(QOEMPDEV_ITEM_OWNER_SUBTYPE, idMode);
    // Items 0 to 2 map onto 7680 to 7682, so 1 gives 7681; a missing item or a 3 gives 5001.
    attributes.dwIdMode = idModeFound && idMode <= 2 ? 7680 + idMode : kUnspecified;
  } else {
    // 6: the stored device settings.
    attributes.sUserId = device.GetStringValue(kStoredUserId);
    // Setting 1112 wins over 245, which is read only when the first is empty.
    attributes.sAccountId = device.GetStringValue(kNewerAccountId);
    if (attributes.sAccountId.IsEmpty()) attributes.sAccountId = device.GetStringValue(kStoredAccountId);
    attributes.dwIdMode = static_cast<DWORD>(device.GetOptionValue(kStoredIdMode));
    attributes.sThirdId = device.GetStringValue(kStoredThirdId);
    firstValue = device.GetStringValue(kStoredFirstValue);
    secondValue = device.GetStringValue(kStoredSecondValue);
    // Runs after the stored id is read, so the logged-on user replaces it.
    if (device.GetBooleanValue(kLoggedOnUserAsId)) attributes.sUserId = User::GetUserNameW();
  }
  // 7: the text that stands for the logged-on user.
  if (!loggedOnUser.IsEmpty() && attributes.sUserId == loggedOnUser) attributes.sUserId = User::GetUserNameW();
  // 8: the protected values, only when asked for.
  if (device.GetOptionValue(kHandOnFirst) == kHandOn) {
    attributes.oFirstProtected = DataEncrypter::EncryptStringWithQelvoSimple1(firstValue);
  }
  if (device.GetOptionValue(kHandOnSecond) == kHandOn) {
    attributes.oSecondProtected = DataEncrypter::EncryptStringWithQelvoSimple1(secondValue);
  }
  // 9: the id mode belongs to the prompting system only.
  attributes.dwSystem = static_cast<DWORD>(system);
  // Both branches set the id mode without looking at the system, so a typed 7681 is put back to
  // 5001 here for any system but 7621.
  if (system != kPromptingSystem) attributes.dwIdMode = kUnspecified;
  return true;
}
