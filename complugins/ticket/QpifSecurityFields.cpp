// The job's security in the ticket: the job-password override, the job
// type the security groups work with, the encryption of the job body with
// its per-job password, the secure-print passcode and the stored job's
// passcode.
//
// Passwords and passcodes go into the settings only in the forms the
// devices read: the per-job password encrypted under the pass phrase, the
// passcodes in DataEncrypter's protected form. A job password that cannot
// be made or encrypted turns the body's encryption off for the job, so no
// ticket carries a password that did not encrypt the body. No secret is
// traced or reported, and every copy made here is wiped.
#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/output/PdlEncryption.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "complugins/ticket/QpifSettingCalls.h"
#include "complugins/ticket/SecretBuffers.h"
#include "outside/Brannel/DataEncrypter.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/RegistryKey.h"

namespace qpif {

namespace {

constexpr int FEAT_PDL_ENCRYPTION_WANTED = 1057;
constexpr int FEAT_ENCRYPTION_POLICY = 1125;
constexpr int FEAT_ENCRYPTION_POLICY_CHOICE = 1126;
constexpr int FEAT_ENCRYPTION_FIELD_1070 = 1070;
constexpr int FEAT_ENCRYPTION_FIELD_1071 = 1071;
constexpr int DEVICE_EVERY_JOB_SECURE = 486;
constexpr int EVERY_JOB_SECURE = 8620;
constexpr int DEVMODE_PASSCODE_POLICY = 943;
constexpr int PASSCODE_NOT_SENT = 10221;
constexpr int POLICY_ENCRYPT_ALWAYS = 11216;
constexpr int POLICY_ENCRYPT_BY_CHOICE = 11217;
constexpr int CHOICE_ENCRYPT = 11218;
constexpr REGSAM KEY_READ_ACCESS = 0x20019;
constexpr const WCHAR* PDL_ENCRYPTION_KEY = u"PdlEncryption";
constexpr const WCHAR* FULL_HEADERS_VALUE = u"EmitFullEncryptionHeaders";

SettingIdentifier Encryption(int member) { return SettingIdentifier(FEAT_ENCRYPTION, member); }

// Whether the registry asks for the full encryption headers in the ticket.
bool FullHeadersWanted() {
  RegistryKey key;
  if (!key.OpenRegistryKey(RegistryKey::ROOT_QELVO_MACHINE, CQString(PDL_ENCRYPTION_KEY), KEY_READ_ACCESS)) {
    return false;
  }
  return key.GetBooleanValue(CQString(FULL_HEADERS_VALUE), false);
}

// Makes the per-job password, gives it to the body's cipher and puts it,
// encrypted under the pass phrase, into the ticket (with the cipher's salt
// when the full headers are wanted). A password that cannot be made counts
// as one that did not encrypt: the body's encryption is turned off.
void SetJobPassword(JobFieldsPass& pass, PDLEncryption& encryption, bool fFullHeaders) {
  ByteBuffer generated;
  CQString password;
  ByteBuffer bbEncryptedPassword_AES_256_CBC;
  WipedOnExit wiped({&password}, {&generated, &bbEncryptedPassword_AES_256_CBC});
  if (PDLEncryption::GenerateJobPassword(generated)) {
    password = generated.getAsStringValue();
    encryption.SetPassword(password);
    if (fFullHeaders) {
      ByteBuffer salt;
      encryption.GetSalt(salt);
      pass.services.GetBytesFeature(Encryption(FEAT_ENCRYPTION_SALT)).SetValue(salt);
      encryption.ClearHeaderFlag();
    }
    bbEncryptedPassword_AES_256_CBC = encryption.EncryptJobPassword(password);
  }
  if (Q_ASSERT(false == bbEncryptedPassword_AES_256_CBC.isEmpty(),
               u"job-password encryption using aes-256-cbc failed")) {
    pass.services.GetBytesFeature(Encryption(FEAT_ENCRYPTED_JOB_PASSWORD)).SetValue(bbEncryptedPassword_AES_256_CBC);
    return;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"job-password encryption using aes-256-cbc failed");
  SetOption(pass.services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH), VAL_UNSPECIFIED);
  SetOption(pass.services, Encryption(FEAT_ENCRYPTION_SWITCH), VAL_UNSPECIFIED);
  pass.context.pdev.m_fPdlEncryptionEnabled = 0;
  encryption.SetEnabled(false);
}

}  // namespace

void ApplyPasswordOverrideGroup(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  if (!RenBase::IsSecurePrintOverrideAvailable(services)) return;
  CQString password;
  WipedOnExit wiped({&password});
  if (!GetString(services, SettingIdentifier(FEAT_JOB_PASSWORD_OVERRIDE), password) || password.IsEmpty()) return;
  SetOption(services, SettingIdentifier(FEAT_JOB_TYPE), JOB_TYPE_SECURE_PRINT);
  SetOption(services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH), VALUE_ON);
  Unspecify(services, SettingIdentifier(FEAT_STORED_JOB));
  Q_TRACE(DebugMessageCategory::INFO,
          u"GenerateQpif: Job Type forced to Secure Print by FEAT_JOB_PASSWORD_OVERRIDE. This overrides any other job "
          u"type.");
}

void ApplyJobTypeGroup(JobFieldsPass& pass) {
  pass.jobType = OptionValue(pass.services, SettingIdentifier(FEAT_JOB_TYPE));
  bool fFound = false;
  const LONG everyJobSecure =
      pass.context.pDeviceSettings == nullptr
          ? VAL_UNSPECIFIED
          : pass.context.pDeviceSettings->GetOptionValueFromAttributeBytes(DEVICE_EVERY_JOB_SECURE, &fFound);
  if (!fFound || everyJobSecure != EVERY_JOB_SECURE) return;
  pass.jobType = JOB_TYPE_SECURE_PRINT;
  if (IsSupported(pass.services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH))) {
    SetOption(pass.services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH), VALUE_ON);
  }
}

bool ApplyPdlEncryptionGroup(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  QOemPdev& pdev = pass.context.pdev;
  const SettingIdentifier policySetting(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, FEAT_ENCRYPTION_POLICY);
  const bool fPolicySupported = IsSupported(services, policySetting);
  // The decision, once per PDEV, unless the output road took it first.
  if (!pdev.m_fPdlEncryptionDecided && IsSupported(services, SettingIdentifier(FEAT_PDL_ENCRYPTION_WANTED))) {
    bool fOn = false;
    if (pass.jobType == JOB_TYPE_SECURE_PRINT) {
      services.GetBooleanFeature(SettingIdentifier(FEAT_PDL_ENCRYPTION_WANTED)).GetValue(fOn, QUIET_IF_UNSUPPORTED);
    }
    pdev.m_fPdlEncryptionDecided = 1;
    if (fPolicySupported) {
      const LONG policy = pass.context.deviceCollection926.GetOptionValue(FEAT_ENCRYPTION_POLICY);
      const int choice = OptionValue(services, SettingIdentifier(FEAT_ENCRYPTION_POLICY_CHOICE));
      if (pass.jobType != JOB_TYPE_FAX &&
          (policy == POLICY_ENCRYPT_ALWAYS || (policy == POLICY_ENCRYPT_BY_CHOICE && choice == CHOICE_ENCRYPT))) {
        fOn = true;
      }
    }
    pdev.m_fPdlEncryptionEnabled = fOn ? 1 : 0;
    pdev.GetPdlEncryptionState()->SetEnabled(fOn);
    SetOption(services, Encryption(FEAT_ENCRYPTION_SWITCH), fOn ? ENCRYPTION_ON : VAL_UNSPECIFIED);
  }

  if (pass.jobType != JOB_TYPE_SECURE_PRINT && !(fPolicySupported && pass.jobType != JOB_TYPE_FAX)) return false;
  if (!pdev.m_fPdlEncryptionEnabled) return true;

  const bool fFullHeaders = FullHeadersWanted();
  if (!fFullHeaders) {
    SetOption(services, Encryption(FEAT_ENCRYPTION_SWITCH), VAL_UNSPECIFIED);
    SetOption(services, Encryption(FEAT_ENCRYPTION_FIELD_1071), VAL_UNSPECIFIED);
    Unspecify(services, Encryption(FEAT_ENCRYPTION_FIELD_1070));
  }
  SetJobPassword(pass, *pdev.GetPdlEncryptionState(), fFullHeaders);
  return true;
}

void ApplySecurePrintPasscodeGroup(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  QOemPdev& pdev = pass.context.pdev;
  bool fPolicyFound = false;
  const LONG policy = pass.context.devmode.GetOptionValueFromAttributeBytes(DEVMODE_PASSCODE_POLICY, &fPolicyFound);
  if (fPolicyFound && policy == PASSCODE_NOT_SENT) {
    if (IsSupported(services, SettingIdentifier(FEAT_SECURE_PASSCODE))) {
      Unspecify(services, SettingIdentifier(FEAT_SECURE_PASSCODE));
    }
    if (IsSupported(services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH))) {
      Unspecify(services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH));
    }
    return;
  }
  if (!IsSupported(services, SettingIdentifier(FEAT_SECURE_PASSCODE_SWITCH)) ||
      pass.jobType != JOB_TYPE_SECURE_PRINT) {
    return;
  }
  CQString passcode;
  ByteBuffer protectedForm;
  WipedOnExit wiped({&passcode}, {&protectedForm});
  if (!GetString(services, SettingIdentifier(FEAT_JOB_PASSWORD_OVERRIDE), passcode) || passcode.IsEmpty()) {
    pdev.GetItem(QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE, passcode);
    if (passcode.IsEmpty()) {
      Q_TRACE(DebugMessageCategory::INFO, u"Secure Print passcode not found in ClientJob Data. Falling back to "
                                          u"FEAT_JOB_PASSWORD_BACKUP in devmode.");
      GetString(services, SettingIdentifier(FEAT_JOB_PASSWORD_BACKUP), passcode);
    }
  }
  pdev.m_sJobPassword = passcode;
  Q_ASSERT(pdev.m_sJobPassword.GetLength() > 0,
           u"Error: Job Type is Secure Print, but the Passcode is blank. (As of 30-JUN-10, Ambervale devices will "
           u"crash if a blank passcode is sent in an XPS job. (Hopefully fixed before launch).  PS will report job "
           u"'Deleted at user's request'.\n\nNew assertion added 30-JUN-10.");
  protectedForm = DataEncrypter::EncryptStringWithQelvoSimple1(pdev.m_sJobPassword);
  services.GetBytesFeature(SettingIdentifier(FEAT_SECURE_PASSCODE)).SetValue(protectedForm);
}

void ApplyStoredJobPasscodeGroup(JobFieldsPass& pass) {
  FeatureServices& services = pass.services;
  if (!IsStoredJobType(pass.jobType) || !IsSupported(services, StoredJobSetting(FEAT_STORED_PASSCODE_SWITCH)) ||
      OptionValue(services, StoredJobSetting(FEAT_STORED_PASSCODE_SWITCH)) != VALUE_ON) {
    return;
  }
  ByteBuffer clearBytes;
  CQString clearText;
  ByteBuffer protectedForm;
  WipedOnExit wiped({&clearText}, {&clearBytes, &protectedForm});
  GetBytes(services, StoredJobSetting(FEAT_STORED_PASSCODE), clearBytes);
  clearText = clearBytes.getAsStringValueFromAnsiBuffer();
  protectedForm = DataEncrypter::EncryptStringWithQelvoSimple1(clearText);
  services.GetBytesFeature(StoredJobSetting(FEAT_STORED_PASSCODE)).SetValue(protectedForm);
}

}  // namespace qpif
