// Copies (43) and collation (45) from the job's devmode and the job type,
// then the resolution and the conversion of a one-copy sample job into a
// normal job.
#include "complugins/ticket/QpifOutputFieldGroups.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/ProductData.h"
#include "platform/Devmode.h"

namespace qpifoutput {

namespace {

using namespace qpif;

constexpr int FAMILY_TICKET_COLLATION = 8433;
constexpr int FEAT_JOB_TYPE = 36;
constexpr int FEAT_COPIES = 43;
constexpr int FEAT_COPIES_SOURCE = 44;
constexpr int FEAT_COLLATION = 45;
constexpr int FEAT_RESOLUTION = 94;
constexpr int FEAT_PRINT_QUALITY = 52;
constexpr int FEAT_PAGE_COPIES = 148;
constexpr int FEAT_STORED_JOB_FIELDS = 202;
constexpr int FEAT_STORED_JOB_DISPOSITION = 63;  // in 202
constexpr int FEAT_STORED_JOB_PASSCODE = 203;    // in 202
constexpr int FEAT_BOOKLET = 216;
constexpr int FEAT_DRIVER_COLLATION_MODE = 267;  // of the device's installed options
constexpr int FEAT_COLLATION_SOURCE = 415;
constexpr int FEAT_STORED_JOB_LIST = 642;
constexpr int FEAT_SEPARATOR_SHEETS = 739;
constexpr int FEAT_SAMPLE_RULE = 800;
constexpr int VAL_COPIES_FROM_DEVMODE = 5400;
constexpr int VAL_COLLATED = 5410;
constexpr int VAL_UNCOLLATED = 5411;
constexpr int VAL_DISPOSITION_PRINT = 5530;
constexpr int VAL_NORMAL_JOB = 7890;
constexpr int VAL_FAX_JOB = 7894;
constexpr int VAL_SAMPLE_JOB = 7899;
constexpr int VAL_PROOF_JOB = 7901;
constexpr int VAL_COLLATION_FROM_DEVMODE = 8090;
constexpr int VAL_DEVICE_COLLATES = 8313;
constexpr int VAL_SAMPLE_BECOMES_NORMAL = 9790;

// Family 8433 at job-ticket level 1.0 with separator sheets asked for: the
// device sorts the copies itself.
bool SeparatorSheetsOnTicketDevice(const OutputFieldInputs& in) {
  return FamilyOf(in) == FAMILY_TICKET_COLLATION && IsTicketLevelOne(in) &&
         in.pServices->GetListOfFeatures(SettingIdentifier(FEAT_SEPARATOR_SHEETS)).IsSpecified();
}

// Settles 43 in two steps whose order matters: the booklet rule at the end must overwrite the
// devmode's count. With dmCopies at 3, 43 first becomes 3 and then 1 if that rule applies.
void ApplyCopies(const OutputFieldInputs& in) {
  const FeatureServices& services = *in.pServices;
  const SettingIdentifier copies(FEAT_COPIES);
  const int source = OptionValue(services, SettingIdentifier(FEAT_COPIES_SOURCE));
  // Only an unspecified source or 5400 lets the devmode decide; any other source, or a missing
  // devmode, leaves 43 as the job has it.
  if ((source == VAL_UNSPECIFIED || source == VAL_COPIES_FROM_DEVMODE) && in.pDevmode != nullptr)
    services.GetIntegerFeature(copies).SetValue(in.pDevmode->dmCopies, true, false);

  const bool fBooklet = BooleanOf(services, SettingIdentifier(FEAT_BOOKLET));
  // Missing device options count as a device that does not collate, which leaves the booklet rule
  // below open.
  const bool fDeviceCollates = in.pDeviceOptions != nullptr &&
                               in.pDeviceOptions->GetOptionValue(FEAT_DRIVER_COLLATION_MODE) == VAL_DEVICE_COLLATES;
  // A booklet the driver collates reaches the device as one copy.
  if ((in.pdlType & PDL_POSTSCRIPT) != 0 && !fDeviceCollates && fBooklet && in.pProduct != nullptr &&
      in.pProduct->IsModelRequireDriverCollation() &&
      OptionValue(services, SettingIdentifier(FEAT_JOB_TYPE)) == VAL_NORMAL_JOB)
    services.GetIntegerFeature(copies).SetValue(1, true, false);
}

// The collation the rules give; 0 to leave 45 as it is.
int CollationValue(const OutputFieldInputs& in, int jobType, int collationSource, int collation, bool fBooklet) {
  // The order of the tests is the order of precedence. This one comes before the separator sheets,
  // so a sample job on such a device is never made uncollated: 5411 becomes 5410, and any other
  // value gives 0 and stays.
  if (FamilyOf(in) == FAMILY_TICKET_COLLATION && IsTicketLevelOne(in) && jobType == VAL_SAMPLE_JOB)
    return collation == VAL_UNCOLLATED ? VAL_COLLATED : 0;
  // Separator sheets outrank the booklet and the devmode, so a booklet with separator sheets is
  // sent uncollated.
  if (SeparatorSheetsOnTicketDevice(in)) return VAL_UNCOLLATED;
  if (jobType == VAL_SAMPLE_JOB || fBooklet) return VAL_COLLATED;
  // The devmode is asked last, and only if 415 names it or is unspecified. Any dmCollate other
  // than DMCOLLATE_TRUE means uncollated.
  if (collationSource == VAL_COLLATION_FROM_DEVMODE || collationSource == VAL_UNSPECIFIED) {
    if (in.pDevmode == nullptr) return 0;
    return in.pDevmode->dmCollate == DMCOLLATE_TRUE ? VAL_COLLATED : VAL_UNCOLLATED;
  }
  return 0;
}

}  // namespace

// Must run before ApplyResolutionAndSampleConversion, which relies on the job type stored in out
// and on the copies settled here.
void ApplyCopiesAndCollation(const OutputFieldInputs& in, OutputFieldResults& out) {
  const FeatureServices& services = *in.pServices;
  // For separator sheets on such a device and for fax jobs, ApplyCopies is skipped as a whole, so
  // 43 keeps its value and neither the devmode nor the booklet rule touches it.
  if (!SeparatorSheetsOnTicketDevice(in) && OptionValue(services, SettingIdentifier(FEAT_JOB_TYPE)) != VAL_FAX_JOB)
    ApplyCopies(in);

  out.jobType = OptionValue(services, SettingIdentifier(FEAT_JOB_TYPE));
  const int collationSource = OptionValue(services, SettingIdentifier(FEAT_COLLATION_SOURCE));
  const int collation = OptionValue(services, SettingIdentifier(FEAT_COLLATION));
  const bool fBooklet = BooleanOf(services, SettingIdentifier(FEAT_BOOKLET));
  const int value = CollationValue(in, out.jobType, collationSource, collation, fBooklet);
  if (value != 0) SetOption(services, SettingIdentifier(FEAT_COLLATION), value);
}

// Works from the job type saved in out and does not update it. After a conversion setting 36 holds
// 7890 while out.jobType still holds 7899, so code that needs the final type must read the
// setting.
void ApplyResolutionAndSampleConversion(const OutputFieldInputs& in, const OutputFieldResults& out) {
  const FeatureServices& services = *in.pServices;
  const SettingIdentifier pageCopies(FEAT_PAGE_COPIES);
  if (IsSupported(services, pageCopies) && !IsSpecified(services, pageCopies)) Unspecify(services, pageCopies);
  // CollationValue has no rule for proof jobs, so this overrides what it chose: an uncollated
  // devmode gives 5411 there and 5410 here.
  if (out.jobType == VAL_PROOF_JOB) SetOption(services, SettingIdentifier(FEAT_COLLATION), VAL_COLLATED);
  // Support for 52 alone decides this; whether the job gives it a value is not looked at.
  if (IsSupported(services, SettingIdentifier(FEAT_PRINT_QUALITY)))
    services.GetFeature(SettingIdentifier(FEAT_RESOLUTION)).SetIsSpecified(false, true);

  // If 43 cannot be read, the count is not taken as one and the sample job stays a sample.
  int copies = 0;
  const bool fOneCopy =
      services.GetIntegerFeature(SettingIdentifier(FEAT_COPIES)).GetValue(copies, QUIET_IF_UNSUPPORTED) && copies == 1;
  // All three conditions are needed: a sample job, 800 at 9790, and exactly one copy. A sample job
  // of two copies returns here unchanged.
  if (out.jobType != VAL_SAMPLE_JOB ||
      OptionValue(services, SettingIdentifier(FEAT_SAMPLE_RULE)) != VAL_SAMPLE_BECOMES_NORMAL || !fOneCopy)
    return;
  // A sample of one copy is the job itself: printed at once, nothing stored.
  SetOption(services, SettingIdentifier(FEAT_JOB_TYPE), VAL_NORMAL_JOB);
  // The stored-job settings go together with the change of type, each only where supported.
  // Collation is not worked out again, so the job keeps what was chosen for it as a sample.
  const SettingIdentifier storedJobs(FEAT_STORED_JOB_LIST);
  if (IsSupported(services, storedJobs)) Unspecify(services, storedJobs);
  const SettingIdentifier disposition(FEAT_STORED_JOB_FIELDS, FEAT_STORED_JOB_DISPOSITION);
  if (IsSupported(services, disposition)) SetOption(services, disposition, VAL_DISPOSITION_PRINT);
  const SettingIdentifier passcode(FEAT_STORED_JOB_FIELDS, FEAT_STORED_JOB_PASSCODE);
  if (IsSupported(services, passcode)) Unspecify(services, passcode);
}

}  // namespace qpifoutput
