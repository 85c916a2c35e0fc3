// The stored job's fields from the client job data, and the small
// corrections that run between the security groups and the output groups:
// a blank owner, the job id key, the M140 tray rule, the finisher list,
// the per-document value 936 and the stored job's document name.
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "complugins/ticket/QpifSettingCalls.h"
#include "outside/Brannel/Application.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/PrintJob.h"
#include "outside/Brannel/Printer.h"
#include "outside/Coldra/ListOfValuesRef.h"
#include "platform/WideNumbers.h"

namespace qpif {

namespace {

// These are not all addressed alike: 64, 65, 66, 635 and 839 go through StoredJobSetting and
// become (202, 203, member), 63 sits directly under 202, and 1164 is asked on its own.
constexpr int FEAT_STORED_JOB_NO_PASSCODE = 1164;
constexpr int FEAT_STORED_JOB_DISPOSITION = 63;
constexpr int FEAT_STORED_JOB_SWITCH_VALUE = 64;
constexpr int FEAT_STORED_JOB_NAME = 65;
constexpr int FEAT_STORED_JOB_VALUE_BY_NAME = 66;
constexpr int FEAT_STORED_JOB_ACCESS = 635;
constexpr int FEAT_STORED_JOB_NUMBER = 839;
constexpr int FEAT_OWNER_NAME = 71;
constexpr int FEAT_DOCUMENTS = 199;
constexpr int FEAT_FINISHER = 1078;
constexpr int FEAT_FINISHER_KIND = 1080;
constexpr int FEAT_FINISHER_LIST = 1081;
constexpr int FEAT_FINISHER_MODE = 1085;
constexpr int FEAT_FINISHER_FIELD_1135 = 1135;
constexpr int FEAT_PER_DOCUMENT_936 = 936;
constexpr int FINISHER_KIND_FIVE_ITEMS = 11091;
constexpr int FINISHER_MODE_11108 = 11108;
constexpr unsigned FINISHER_LIST_FULL = 5;
constexpr int ACCESS_PRIVATE = 8786;
constexpr int ACCESS_PUBLIC = 8785;
constexpr int DISPOSITION_SWITCH_ON = 5532;
constexpr int DISPOSITION_SWITCH_OFF = 5531;
constexpr int TRAY_AUTO_SELECT = 7165;

// GetItem's result is dropped, so a caller has only the text to go by; those that write it as a
// name, number or value test IsEmpty first.
CQString Item(QOemPdev& pdev, LONG id) {
  CQString text;
  pdev.GetItem(id, text);
  return text;
}

// A device without 1164 answers false, so ApplyStoredJobGroup goes ahead; a true value of the
// setting stops it.
bool StoredJobsTakeNoPasscode(FeatureServices& services) {
  bool fValue = false;
  if (IsSupported(services, SettingIdentifier(FEAT_STORED_JOB_NO_PASSCODE))) {
    services.GetBooleanFeature(SettingIdentifier(FEAT_STORED_JOB_NO_PASSCODE)).GetValue(fValue, QUIET_IF_UNSUPPORTED);
  }
  return fValue;
}

void UnspecifyIfSupported(FeatureServices& services, const SettingIdentifier& setting) {
  if (IsSupported(services, setting)) Unspecify(services, setting);
}

// Lets client data fill a gap without replacing a value the job already specifies.
bool SupportedAndUnspecified(FeatureServices& services, const SettingIdentifier& setting) {
  return IsSupported(services, setting) && !IsSpecified(services, setting);
}

// A stored job's name from item 60, unless the job already names it.
void NameFromItem60(FeatureServices& services, QOemPdev& pdev) {
  const CQString name = Item(pdev, QOEMPDEV_ITEM_STORED_JOB_NAME);
  // An empty item 60 writes nothing, so ApplyStoredJobDocumentName can still find the name free
  // afterwards.
  if (SupportedAndUnspecified(services, StoredJobSetting(FEAT_STORED_JOB_NAME)) && !name.IsEmpty()) {
    services.GetStringFeature(StoredJobSetting(FEAT_STORED_JOB_NAME)).SetValue(name);
  }
}

// Dimensions compare in tenths of a millimetre, rounded.
int TenthsOfMillimetre(const Dimension& dimension) {
  return dimension.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999);
}

// One finisher's list correction: a list of five of kind 11091 loses its
// fifth item, and 1135 is unspecified under finisher mode 11108.
void CorrectFinisherList(FeatureServices& services, const SettingIdentifier& finisher) {
  // The caller's path stays as it is and each copy grows by one member: (2, 1078) becomes (2,
  // 1078, 1080) here and (2, 1078, 1081) for the list.
  SettingIdentifier kind = finisher;
  kind.PushFeature(FEAT_FINISHER_KIND);
  if (OptionValue(services, kind) != FINISHER_KIND_FIVE_ITEMS) return;
  SettingIdentifier list = finisher;
  list.PushFeature(FEAT_FINISHER_LIST);
  ListOfValuesRef items = services.GetListOfValues(list);
  // Items count from 0, so the fifth is index 4. A list of any other length is left alone, and a
  // repeated run finds four items and deletes nothing more.
  if (items.GetNumItems() == FINISHER_LIST_FULL) items.DeleteItem(FINISHER_LIST_FULL - 1);
  // Asked without a document index, even when the finisher belongs to one document.
  const int documentMode = OptionValue(services, SettingIdentifier(FEAT_DOCUMENTS, FEAT_FINISHER_MODE));
  const bool documentModeUnspecified =
      !services.GetFeature(SettingIdentifier(FEAT_DOCUMENTS, FEAT_FINISHER_MODE)).IsSpecified();
  // The job's mode must be 11108 and the documents' mode must agree or be unspecified. With the
  // job at 11108 and the documents at another specified value, 1135 stays. 1135 is addressed on
  // its own, not below the finisher's path.
  if (OptionValue(services, SettingIdentifier(FEAT_JOB_SETTINGS, FEAT_FINISHER_MODE)) == FINISHER_MODE_11108 &&
      (documentModeUnspecified || documentMode == FINISHER_MODE_11108)) {
    UnspecifyIfSupported(services, SettingIdentifier(FEAT_FINISHER_FIELD_1135));
  }
}

bool SupportedAndSpecified(FeatureServices& services, const SettingIdentifier& setting) {
  return IsSupported(services, setting) && IsSpecified(services, setting);
}

}  // namespace

// The job type picks the path: 7895 takes passcode, number and name and returns early, 7898 and
// 7900 take access, name, value and switch, and other types change nothing. Each write is preceded
// by a support check of its setting.
void ApplyStoredJobGroup(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  QOemPdev& pdev = pass.context.pdev;
  if (!IsSupported(services, SettingIdentifier(FEAT_STORED_JOB)) || StoredJobsTakeNoPasscode(services)) return;
  const CQString access = Item(pdev, QOEMPDEV_ITEM_STORED_JOB_ACCESS);
  const CQString value = Item(pdev, QOEMPDEV_ITEM_STORED_JOB_VALUE);
  if (pass.jobType == JOB_TYPE_STORED) {
    // Other texts, "Private" included, leave the passcode settings of a 7895 job as they stand;
    // 635 is not written on this path.
    if (access == u"Public") {
      UnspecifyIfSupported(services, StoredJobSetting(FEAT_STORED_PASSCODE));
      UnspecifyIfSupported(services, StoredJobSetting(FEAT_STORED_PASSCODE_SWITCH));
    }
    // A number already specified wins. _wtoi reads leading digits, so "0042" gives 42 and a text
    // that starts with no number gives 0.
    if (SupportedAndUnspecified(services, StoredJobSetting(FEAT_STORED_JOB_NUMBER)) && !value.IsEmpty()) {
      services.GetIntegerFeature(StoredJobSetting(FEAT_STORED_JOB_NUMBER)).SetValue(_wtoi(value));
    }
    NameFromItem60(services, pdev);
    return;
  }
  if (pass.jobType != JOB_TYPE_SAVED && pass.jobType != JOB_TYPE_STORED_WITH_NAME) return;
  if (IsSupported(services, StoredJobSetting(FEAT_STORED_JOB_ACCESS))) {
    if (access == u"Private") {
      SetOption(services, StoredJobSetting(FEAT_STORED_JOB_ACCESS), ACCESS_PRIVATE);
      // Only the specified mark is set; the values of 640 and 641 are not written here, so
      // whatever the model holds for them counts. "Public" below does the reverse.
      for (int member : {FEAT_STORED_PASSCODE, FEAT_STORED_PASSCODE_SWITCH}) {
        if (IsSupported(services, StoredJobSetting(member))) {
          services.GetFeature(StoredJobSetting(member)).SetIsSpecified(true, false);
        }
      }
    } else if (access == u"Public") {
      SetOption(services, StoredJobSetting(FEAT_STORED_JOB_ACCESS), ACCESS_PUBLIC);
      UnspecifyIfSupported(services, StoredJobSetting(FEAT_STORED_PASSCODE));
      UnspecifyIfSupported(services, StoredJobSetting(FEAT_STORED_PASSCODE_SWITCH));
    }
  }
  NameFromItem60(services, pdev);
  // The item that served 7895 as a number is here the text of an option. Unlike the name, it
  // replaces a value already specified.
  if (IsSupported(services, StoredJobSetting(FEAT_STORED_JOB_VALUE_BY_NAME)) && !value.IsEmpty()) {
    services.GetOptionFeature(StoredJobSetting(FEAT_STORED_JOB_VALUE_BY_NAME)).SetValue(value, true);
  }
  const CQString switchText = Item(pdev, QOEMPDEV_ITEM_STORED_JOB_SWITCH);
  // Without a switch text both 63 and 64 keep what they have.
  if (switchText.IsEmpty()) return;
  const SettingIdentifier disposition(FEAT_STORED_JOB, FEAT_STORED_JOB_DISPOSITION);
  if (IsSupported(services, disposition)) {
    // Any text other than "True" that is not empty, such as "False", selects 5531.
    SetOption(services, disposition, switchText == u"True" ? DISPOSITION_SWITCH_ON : DISPOSITION_SWITCH_OFF);
  }
  const CQString switchValue = Item(pdev, QOEMPDEV_ITEM_STORED_JOB_SWITCH_VALUE);
  // Depends on its own item alone, so 64 is written for either position of the switch.
  if (IsSupported(services, StoredJobSetting(FEAT_STORED_JOB_SWITCH_VALUE)) && !switchValue.IsEmpty()) {
    services.GetOptionFeature(StoredJobSetting(FEAT_STORED_JOB_SWITCH_VALUE)).SetValue(switchValue, true);
  }
}

void ApplyBlankOwnerGroup(JobFieldsPass& pass) {
  SettingIdentifier ownerName;
  ownerName.PushFeatureWithIndex(FEAT_JOB_OWNER, 0);
  ownerName.PushFeature(FEAT_OWNER_NAME);
  if (!IsSupported(pass.services, ownerName)) return;
  CQString name;
  // GetString is false for a name without a value, so only a name that is present but blank gets
  // further. The first owner's name decides, yet the whole of 206 is unspecified.
  if (GetString(pass.services, ownerName, name) && name.IsBlank()) {
    Unspecify(pass.services, SettingIdentifier(FEAT_JOB_OWNER));
  }
}

void ApplyJobIdKeyGroup(JobFieldsPass& pass) {
  DWORD jobId = 0;
  if (!IsSupported(pass.services, SettingIdentifier(FEAT_JOB_ID_KEY)) ||
      !pass.context.pdev.GetItem(QOEMPDEV_ITEM_JOB_ID, jobId)) {
    return;
  }
  // A modern application's job reaches a local printer's queue one id
  // after the one it was given.
  if (Application::IsCallingApplicationModernAPP() && !Printer(pass.context.hPrinter).IsRemotePrinterConnection()) {
    // For such a job, id 17 is keyed as 16; on a remote printer connection it stays 17.
    --jobId;
  }
  // Needs jobSettings and userName, which GenerateQpif fills before it runs the job and security
  // groups.
  pass.context.jobSettings.GetStringFeature(FeatureId(FEAT_JOB_ID_KEY))
      .SetValue(PrintJob::GetLumbraPrintJobIDkey(pass.context.hPrinter, jobId, pass.context.userName));
}

void ApplyTrayRuleOfM140(JobFieldsPass& pass) {
  const SettingIdentifier tray(FEAT_MEDIA_COL, FEAT_MEDIA_SOURCE);
  // Without product data the product id is empty and the rule does not apply.
  if (pass.context.productId == u"M140" && OptionValue(pass.services, tray) == TRAY_AUTO_SELECT) {
    // Sets 5001 as a specified, locked value, whereas Unspecify would clear the mark and the lock.
    SetOptionFirmly(pass.services, tray, VAL_UNSPECIFIED);
  }
}

void ApplyFinisherListCorrection(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  if (SupportedAndSpecified(services, SettingIdentifier(FEAT_JOB_SETTINGS, FEAT_FINISHER, FEAT_FINISHER_LIST))) {
    CorrectFinisherList(services, SettingIdentifier(FEAT_JOB_SETTINGS, FEAT_FINISHER));
  }
  // Independent of the job-level correction above. The list is asked for once without an index,
  // then each document is corrected by its own path: three documents give indexes 0, 1 and 2.
  if (!SupportedAndSpecified(services, SettingIdentifier(FEAT_DOCUMENTS, FEAT_FINISHER, FEAT_FINISHER_LIST))) return;
  const unsigned documents = services.GetListOfValues(SettingIdentifier(FEAT_DOCUMENTS)).GetNumItems();
  for (unsigned i = 0; i < documents; ++i) {
    SettingIdentifier finisher;
    finisher.PushFeatureWithIndex(FEAT_DOCUMENTS, static_cast<int>(i));
    finisher.PushFeature(FEAT_FINISHER);
    CorrectFinisherList(services, finisher);
  }
}

void ApplyPerDocumentValue936(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  if (!IsSupported(services, SettingIdentifier(FEAT_PER_DOCUMENT_936))) return;
  Dimension perDocument;
  Dimension own;
  services.GetDimensionFeature(SettingIdentifier(FEAT_DOCUMENTS, FEAT_PER_DOCUMENT_936)).GetValue(perDocument);
  DimensionFeatureRef value = services.GetDimensionFeature(SettingIdentifier(FEAT_PER_DOCUMENT_936));
  value.GetValue(own);
  // Zero means less than the rounding keeps: 0.04 mm is 0.4 tenths and counts as 0, so 936 is left
  // alone.
  if (TenthsOfMillimetre(perDocument) == 0) return;
  // The job's own value wins when it has one: documents 5 mm and own 0 gives 5 mm, documents 5 mm
  // and own 3 mm keeps 3 mm.
  value.SetValue(TenthsOfMillimetre(own) == 0 ? perDocument : own);
}

void ApplyStoredJobDocumentName(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  const CQString& documentName = pass.context.documentName;
  const SettingIdentifier storedName = StoredJobSetting(FEAT_STORED_JOB_NAME);
  // Looks at the model at the moment of the call, so a name written earlier by NameFromItem60 is
  // kept.
  auto storedNameIsFree = [&] {
    CQString name;
    return IsSupported(services, storedName) && !GetString(services, storedName, name);
  };
  if (IsSupported(services, SettingIdentifier(FEAT_DOCUMENT_NAME))) {
    pass.context.jobSettings.GetStringFeature(FeatureId(FEAT_DOCUMENT_NAME)).SetValue(documentName);
    // With 736 supported, the document name goes there and the stored name takes the job name
    // instead, for type 7898 only. The type is read from the model here, not from pass.jobType.
    if (OptionValue(services, SettingIdentifier(FEAT_JOB_TYPE)) == JOB_TYPE_SAVED) {
      Unspecify(services, SettingIdentifier(FEAT_JOB_NAME));
      if (storedNameIsFree()) services.GetStringFeature(storedName).SetValue(pass.jobName);
    }
    return;
  }
  // Without 736, the stored name is where the document name goes, for all three stored types.
  if (IsStoredJobType(pass.jobType) && storedNameIsFree()) {
    services.GetStringFeature(storedName).SetValue(documentName);
  }
}

}  // namespace qpif
