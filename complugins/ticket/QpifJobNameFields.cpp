// Who the job is from and what it is called: the LAN fax recipients, the
// date-time windows, the job name, the sender, recipient and user names,
// the client address and the domain.
#include <array>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/jobnames/RenderingHelper.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "complugins/ticket/QpifSettingCalls.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/User.h"
#include "outside/Brannel/UtcTime.h"
#include "outside/Mivrel/CIPAddress.h"

namespace qpif {

namespace {

// Settings are addressed by path: 913 and 914 are looked up inside 911, while 827 is used both on
// its own and inside 332.
constexpr int FEAT_SEND_TIME = 827;
constexpr int FEAT_SCHEDULE = 332;
constexpr int FEAT_CLIENT = 911;
constexpr int FEAT_CLIENT_ADDRESS_KIND = 913;
constexpr int FEAT_CLIENT_ADDRESS = 914;
constexpr WORD DEVMODE_ITEM_CLIENT_ADDRESS = 22;

// The products whose devices take no ";" in a job name.
constexpr std::array<const WCHAR*, 23> PRODUCTS_WITHOUT_SEMICOLONS = {
    u"M132", u"M113", u"M112", u"M115", u"M109", u"M110", u"M114", u"M111", u"M141", u"M150", u"M117", u"M136",
    u"M134", u"M138", u"M125", u"M108", u"M135", u"M137", u"M133", u"M104", u"M105", u"M103", u"M106"};

// Compares whole ids, so a product that is not in the list, or an empty id, keeps its semicolons.
bool TakesNoSemicolons(const CQString& productId) {
  for (const WCHAR* product : PRODUCTS_WITHOUT_SEMICOLONS)
    if (productId == product) return true;
  return false;
}

// The value of an address kind as the ticket names it.
int AddressKindValue(int version) {
  // An IPv4 address gives 10097 and an IPv6 one 10098; having no version has a value of its own,
  // 10099, and only an unknown version falls through to VAL_UNSPECIFIED.
  switch (version) {
    case CIPAddress::IPVER_NONE:
      return 10099;
    case CIPAddress::IPVER_4:
      return 10097;
    case CIPAddress::IPVER_6:
      return 10098;
    default:
      return VAL_UNSPECIFIED;
  }
}

// Brings a date-time setting that has a value into the day that follows now.
void KeepWithinTheNextDay(FeatureServices& services, const SettingIdentifier& setting) {
  // A setting the model lacks, or one without a value, is left untouched, so no send time appears
  // in a job that did not ask for one.
  if (!IsSupported(services, setting)) return;
  DateTimeFeatureRef time = services.GetDateTimeFeature(setting);
  FILETIME value{};
  if (!time.GetValue(value, QUIET_IF_UNSUPPORTED)) return;
  const FILETIME moved = UtcTime::EnsureTimeIsWithinOneDayAfterCurrentTime(value);
  // FILETIME is a plain pair of 32-bit halves with no comparison of its own, so both are compared.
  // The setting is written only when the time really moved.
  if (moved.dwLowDateTime != value.dwLowDateTime || moved.dwHighDateTime != value.dwHighDateTime) {
    time.SetValue(moved);
  }
}

}  // namespace

void ApplyLanFaxRecipientsGroup(JobFieldsPass& pass) {
  LanFaxVerticalFeature* lanFax = pass.context.pLanFax;
  // Recipients belong to fax jobs alone; without the fax feature object, or with another job type,
  // neither the settings nor the data file is touched.
  if (lanFax == nullptr || OptionValue(pass.services, SettingIdentifier(FEAT_JOB_TYPE)) != JOB_TYPE_FAX) return;
  // The read runs as the user who prints: the data file is the user's own,
  // and the spooler's own rights are never lent to it.
  if (!lanFax->ReadFaxDataFile(true, true, false, true)) return;
  // The order matters: the recipients are built after the data file has been read, and the file is
  // written back last. A failed read has already returned, so it never leads to a write.
  lanFax->BuildRecipientFeatures(pass.services, false, true);
  lanFax->WriteFaxDataFile();
}

void ApplyDateTimeWindowsGroup(JobFieldsPass& pass) {
  KeepWithinTheNextDay(pass.services, SettingIdentifier(FEAT_SEND_TIME));
  KeepWithinTheNextDay(pass.services, SettingIdentifier(FEAT_SCHEDULE, FEAT_SEND_TIME));
}

void ApplyJobNameGroup(JobFieldsPass& pass) {
  QpifBuildContext& context = pass.context;
  CQString name;
  // The name is chosen in this order: a found, non-empty string 1015, then RenderingHelper's name
  // when boolean 438 is off, then the document name. A found but empty string 1015 counts as
  // absent.
  if (context.fDevmodeString1015Found && !context.devmodeString1015.IsEmpty()) {
    name = context.devmodeString1015;
  } else if (!context.fDevmodeBoolean438) {
    name = RenderingHelper::GetJobName(context.devmode, context.hPrinter, context.devmodeString78);
  } else {
    name = context.documentName;
    // Applies to the document name only: on M132, "a;b" becomes "a_b", while on a product outside
    // the list it stays "a;b". Names from the other two branches are passed on as they come.
    if (TakesNoSemicolons(context.productId)) name.Replace(u';', u'_');
  }
  context.jobSettings.GetStringFeature(FeatureId(FEAT_JOB_NAME)).SetValue(name);
  // The pass carries the chosen name on to the groups that run after this one, exactly as it went
  // into the ticket.
  pass.jobName = name;
}

void ApplySenderAndRecipientGroup(JobFieldsPass& pass) {
  QpifBuildContext& context = pass.context;
  ListOfFeaturesRef& settings = context.jobSettings;
  // A found, non-empty string 1014 wins. Otherwise string 82 is taken only when boolean 439 and
  // fPrincipalNames are both off; either one being set is enough to give the user name instead.
  const CQString& sender = context.fDevmodeString1014Found && !context.devmodeString1014.IsEmpty()
                               ? context.devmodeString1014
                           : !context.fDevmodeBoolean439 && !context.fPrincipalNames ? context.devmodeString82
                                                                                      : context.userName;
  settings.GetStringFeature(FeatureId(FEAT_SENDER_NAME)).SetValue(sender);
  // Support for the recipient setting only decides which text is chosen. SetValue below is called
  // in either case, with string 83 unless the setting is supported and boolean 440 is on.
  const bool recipientIsUser =
      IsSupported(pass.services, SettingIdentifier(FEAT_RECIPIENT_NAME)) && context.fDevmodeBoolean440;
  settings.GetStringFeature(FeatureId(FEAT_RECIPIENT_NAME))
      .SetValue(recipientIsUser ? context.userName : context.devmodeString83);
  if (IsSupported(pass.services, SettingIdentifier(FEAT_JOB_USER_NAME))) {
    settings.GetStringFeature(FeatureId(FEAT_JOB_USER_NAME)).SetValue(context.userName);
  }
}

void ApplyClientAddressGroup(JobFieldsPass& pass) {
  CQString address;
  pass.context.devmode.GetStringItem(DEVMODE_ITEM_CLIENT_ADDRESS, address);
  // Without an address in the devmode, or without the setting for it, the kind is not written
  // either, so this group never sets a kind with no address beside it.
  if (address.IsEmpty() || !IsSupported(pass.services, SettingIdentifier(FEAT_CLIENT, FEAT_CLIENT_ADDRESS))) return;
  pass.services.GetStringFeature(SettingIdentifier(FEAT_CLIENT, FEAT_CLIENT_ADDRESS)).SetValue(address);
  if (IsSupported(pass.services, SettingIdentifier(FEAT_CLIENT, FEAT_CLIENT_ADDRESS_KIND))) {
    // The kind is worked out from the address text itself and not read from the devmode, so the
    // two settings agree.
    const CIPAddress kind(address, false);
    SetOption(pass.services, SettingIdentifier(FEAT_CLIENT, FEAT_CLIENT_ADDRESS_KIND),
              AddressKindValue(kind.GetIPVer()));
  }
}

void ApplyDomainGroup(JobFieldsPass& pass) {
  if (!IsSupported(pass.services, SettingIdentifier(FEAT_USER_DOMAIN))) return;
  CQString domain;
  // The domain held by the PDEV comes first; the current user's domain is asked for only when that
  // one is empty.
  pass.context.pdev.GetItem(QOEMPDEV_ITEM_USER_DOMAIN, domain);
  if (domain.IsEmpty()) domain = User::GetCurrentUsersDomain();
  // A blank domain is traced but does not stop the group: the setting is then given the empty
  // string.
  if (domain.IsEmpty()) Q_TRACE(DebugMessageCategory::INFO, u"Error: Domain name is blank.");
  pass.context.jobSettings.GetStringFeature(FeatureId(FEAT_USER_DOMAIN)).SetValue(domain);
}

}  // namespace qpif
