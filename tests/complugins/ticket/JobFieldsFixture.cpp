/*
 * Sets up what the ticket's field groups need to run in a test and reads back what they wrote. The
 * constructor loads the JSON data model, stores a pass phrase file under the temporary machine
 * directory and ties PDEV, devmode, ticket buffer and feature services into one build context. A
 * test changes that context or the features first, runs a group on it and then asks the readers
 * for the outcome. Groups and readers work on the feature services of the same model, so each sees
 * what the other set. A setting without a value reads as 5001 or false and does not stop the test.
 */
#include "tests/complugins/ticket/JobFieldsFixture.h"

#include <filesystem>

#include "complugins/output/PdlEncryption.h"
#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "platform/Registry.h"
#include "tests/support/TestFiles.h"

namespace tickettest {

// Tests address these features by their path of ids, so (202, 203, 640) is the passcode inside the
// details inside the stored job; moving a feature to another level breaks the tests that use its
// path. Some ids stand at two levels on purpose: 827 at the top and in 332, 936 and 1085 at the
// top and in each item of 199, which also takes a copy of 1078. An option value is named where it
// first appears and later listed by id alone, as 8795 is. No option lists 5001, which leaves that
// number free to mean "no value" in Option().
const std::string_view JOB_FIELDS_MODEL = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 36, "name": "job-type", "kind": "option",
        "values": [ { "id": 7890, "name": "print" }, { "id": 7891, "name": "secure-print" },
                    { "id": 7894, "name": "fax" }, { "id": 7895, "name": "stored" },
                    { "id": 7898, "name": "saved" }, { "id": 7900, "name": "stored-named" } ],
        "default": "print" },
      { "id": 78, "name": "job-name", "kind": "string" },
      { "id": 79, "name": "account-id", "kind": "string" },
      { "id": 80, "name": "account-user-id", "kind": "string" },
      { "id": 82, "name": "sender-name", "kind": "string" },
      { "id": 83, "name": "recipient-name", "kind": "string" },
      { "id": 278, "name": "job-user-name", "kind": "string" },
      { "id": 765, "name": "user-domain", "kind": "string" },
      { "id": 929, "name": "account-id-first", "kind": "string" },
      { "id": 930, "name": "account-id-second", "kind": "string" },
      { "id": 852, "name": "third-id", "kind": "string" },
      { "id": 847, "name": "first-protected", "kind": "bytes" },
      { "id": 853, "name": "second-protected", "kind": "bytes" },
      { "id": 848, "name": "first-protected-switch", "kind": "option",
        "values": [ { "id": 8795, "name": "switch-on" } ] },
      { "id": 849, "name": "second-protected-switch", "kind": "option", "values": [ { "id": 8795 } ] },
      { "id": 638, "name": "secure-passcode", "kind": "bytes" },
      { "id": 639, "name": "secure-passcode-switch", "kind": "option", "values": [ { "id": 8795 } ] },
      { "id": 960, "name": "job-password-override", "kind": "string" },
      { "id": 965, "name": "job-password-backup", "kind": "string" },
      { "id": 1057, "name": "pdl-encryption", "kind": "boolean", "default": false },
      { "id": 1067, "name": "encryption", "kind": "list-of-features",
        "features": [
          { "id": 1058, "name": "encryption-switch", "kind": "option",
            "values": [ { "id": 11048, "name": "encryption-on" } ] },
          { "id": 1068, "name": "encrypted-job-password", "kind": "bytes" },
          { "id": 1070, "name": "encryption-1070", "kind": "integer", "range": [0, 100], "default": 7 },
          { "id": 1071, "name": "encryption-1071", "kind": "option",
            "values": [ { "id": 11050, "name": "encryption-1071-on" } ], "default": "encryption-1071-on" },
          { "id": 1072, "name": "encryption-salt", "kind": "bytes" }
        ] },
      { "id": 202, "name": "stored-job", "kind": "list-of-features",
        "features": [
          { "id": 63, "name": "disposition", "kind": "option",
            "values": [ { "id": 5530, "name": "disposition-print" }, { "id": 5531, "name": "disposition-off" },
                        { "id": 5532, "name": "disposition-on" } ] },
          { "id": 203, "name": "stored-job-details", "kind": "list-of-features",
            "features": [
              { "id": 635, "name": "stored-access", "kind": "option",
                "values": [ { "id": 8785, "name": "public" }, { "id": 8786, "name": "private" } ] },
              { "id": 640, "name": "stored-passcode", "kind": "bytes" },
              { "id": 641, "name": "stored-passcode-switch", "kind": "option", "values": [ { "id": 8795 } ] },
              { "id": 65, "name": "stored-name", "kind": "string" },
              { "id": 66, "name": "stored-folder", "kind": "option",
                "values": [ { "id": 9001, "name": "folder-a" }, { "id": 9002, "name": "folder-b" } ] },
              { "id": 64, "name": "stored-retention", "kind": "option",
                "values": [ { "id": 9011, "name": "keep-day" }, { "id": 9012, "name": "keep-week" } ] },
              { "id": 839, "name": "stored-number", "kind": "integer", "range": [-1000, 100000] }
            ] }
        ] },
      { "id": 1164, "name": "stored-without-passcode", "kind": "boolean", "default": false },
      { "id": 206, "name": "job-owners", "kind": "list-of-values",
        "item": { "kind": "list-of-features",
          "features": [ { "id": 71, "name": "owner-name", "kind": "string" } ] } },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 193, "name": "media-source", "kind": "option",
            "values": [ { "id": 7165, "name": "auto-select" }, { "id": 7147, "name": "tray-1" },
                        { "id": 7148, "name": "tray-2" } ],
            "default": "tray-1" }
        ] },
      { "id": 716, "name": "job-id-key", "kind": "string" },
      { "id": 736, "name": "document-name", "kind": "string" },
      { "id": 911, "name": "client", "kind": "list-of-features",
        "features": [
          { "id": 913, "name": "client-address-kind", "kind": "option",
            "values": [ { "id": 10097, "name": "address-ipv4" }, { "id": 10098, "name": "address-ipv6" },
                        { "id": 10099, "name": "address-name" } ] },
          { "id": 914, "name": "client-address", "kind": "string" }
        ] },
      { "id": 827, "name": "send-time", "kind": "date-time" },
      { "id": 332, "name": "schedule", "kind": "list-of-features",
        "features": [ { "id": 827, "name": "send-time", "kind": "date-time" } ] },
      { "id": 926, "name": "installed-options", "kind": "list-of-features",
        "features": [
          { "id": 1125, "name": "encryption-policy", "kind": "option",
            "values": [ { "id": 11216, "name": "encrypt-always" }, { "id": 11217, "name": "encrypt-by-choice" } ] }
        ] },
      { "id": 1126, "name": "encryption-choice", "kind": "option",
        "values": [ { "id": 11218, "name": "choice-encrypt" }, { "id": 11219, "name": "choice-clear" } ] },
      { "id": 936, "name": "value-936", "kind": "dimension", "range": [0, 10000] },
      { "id": 1085, "name": "finisher-mode", "kind": "option",
        "values": [ { "id": 11108, "name": "finisher-mode-a" }, { "id": 11109, "name": "finisher-mode-b" } ] },
      { "id": 1135, "name": "value-1135", "kind": "boolean" },
      { "id": 1201, "name": "offers-6019", "kind": "option",
        "values": [ { "id": 6019, "name": "value-6019" }, { "id": 6020, "name": "value-6020" } ] },
      { "id": 1202, "name": "offers-9517", "kind": "option",
        "values": [ { "id": 6020 }, { "id": 9517, "name": "value-9517" } ] },
      { "id": 1203, "name": "offers-neither", "kind": "option", "values": [ { "id": 6020 } ] },
      { "id": 1078, "name": "finisher", "kind": "list-of-features",
        "features": [
          { "id": 1080, "name": "finisher-kind", "kind": "option",
            "values": [ { "id": 11091, "name": "finisher-five" }, { "id": 11092, "name": "finisher-other" } ] },
          { "id": 1081, "name": "finisher-items", "kind": "list-of-values",
            "item": { "kind": "option",
              "values": [ { "id": 11101, "name": "item-a" }, { "id": 11102, "name": "item-b" } ] } }
        ] },
      { "id": 199, "name": "documents", "kind": "list-of-values",
        "item": { "kind": "list-of-features",
          "features": [
            { "id": 936, "name": "value-936", "kind": "dimension", "range": [0, 10000] },
            { "id": 1085, "name": "finisher-mode", "kind": "option",
              "values": [ { "id": 11108 }, { "id": 11109 } ] },
            { "copyOf": [1078] }
          ] } }
    ]
  }
})json";

// The model is loaded before the body runs, because the body takes the feature services from it.
// Members are built in the order of their declaration, so the machine directory, PDEV, devmode and
// device settings also exist by the time the context is put together from them.
JobFieldsFixture::JobFieldsFixture()
    : m_model(DataModelDefinition::LoadFromText(JOB_FIELDS_MODEL, u"job-fields-model")) {
  // The setting's path is placed below the temporary machine directory, so each fixture has its
  // own pass phrase file.
  const auto phrase = m_machine.Path(PdlEncryptionPassPhrase::SETTING_PATH);
  // The file can't be created in a missing directory; directories that already exist are no error
  // here.
  std::filesystem::create_directories(phrase.parent_path());
  // The file holds the phrase as one line: 29 characters and a newline, 30 bytes. A reader has to
  // drop the newline to get PASS_PHRASE back.
  testsupport::WriteWholeFile(phrase, PASS_PHRASE + "\n");
  // Only the owner may read and write the file (mode 0600). This comes after the write, since a
  // mode can only be set on a file that exists.
  testsupport::SetFileMode(phrase, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Services() makes this same call, so what a test sets through it is what the context's groups
  // work on.
  FeatureServices& services = m_model.GetFeatureServices();
  // The initializers must keep the order in which the context declares its members, or the code
  // does not compile. Names, owner attributes and devmode strings start empty, so a test fills in
  // just the inputs its group reads. M130 serves as the ordinary product: the tests expect the
  // special rules for M117, M125, M132 and M140 to leave it alone, and those that need such a rule
  // replace the id.
  m_pContext.reset(new QpifBuildContext{.renBase = m_renBase,
                                        .pdev = m_pdev,
                                        .devmode = m_devmode,
                                        .ticket = m_ticket,
                                        .featureServices = services,
                                        .jobSettings = services.GetFeatures(),
                                        .deviceCollection926 = {},
                                        .productId = u"M130",
                                        .documentName = {},
                                        .ownerAttributes = {},
                                        .userName = {},
                                        .devmodeString78 = {},
                                        .devmodeString1015 = {},
                                        .devmodeString82 = {},
                                        .devmodeString83 = {},
                                        .devmodeString1014 = {}});
  // The context points at the member itself, so entries that a test adds later through
  // DeviceSettings() are there when a group looks. The fixture can't be copied or moved, which
  // keeps this address valid for its whole life.
  m_pContext->pDeviceSettings = &m_deviceSettings;
  // The printer name is kept in the encryption state that belongs to the PDEV, not in the context,
  // so it has to be set separately.
  m_pdev.GetPdlEncryptionState()->SetPrinterName(CQString(u"Ticket Printer"));
}

// Members go in reverse order of declaration: the context first, then the device settings it
// points at, and the machine directory last.
JobFieldsFixture::~JobFieldsFixture() = default;

// Returns the id of the chosen value, or 5001 when the feature gives none. Tests can therefore
// compare one number, such as 8795 for a switch that is on and 5001 for one that was never set or
// was cleared.
int JobFieldsFixture::Option(const SettingIdentifier& setting) {
  ValueId value;
  if (!Services().GetOptionFeature(setting).GetValue(value, QUIET_IF_UNSUPPORTED)) return 5001;
  return value.GetValueEnum();
}

// The result tells whether there is a value; the text alone can't, since a stored text may itself
// be empty. Emptying it first keeps the text of an earlier read from passing for this one, as
// tests reuse one variable for several settings.
bool JobFieldsFixture::String(const SettingIdentifier& setting, CQString& value) {
  value.Empty();
  return Services().GetStringFeature(setting).GetValue(value, QUIET_IF_UNSUPPORTED);
}

// Works as String() does, with the buffer cleared first so that bytes read from 847 can't be taken
// for those of 853.
bool JobFieldsFixture::Bytes(const SettingIdentifier& setting, ByteBuffer& value) {
  value.clear();
  return Services().GetBytesFeature(setting).GetValue(value, QUIET_IF_UNSUPPORTED);
}

// Asks about the feature without reading a value, so it also serves for lists such as 206, for
// which the other readers have no type.
bool JobFieldsFixture::Specified(const SettingIdentifier& setting) {
  return Services().GetFeature(setting).IsSpecified();
}

// Creates the key before writing, as a fresh machine has none. False is stored as a value too and
// not left out, so a test can tell the setting explicitly either way.
void JobFieldsFixture::SetFullHeaders(bool fFull) {
  RegistryKey key;
  key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\PdlEncryption"));
  key.SetBooleanValue(CQString(u"EmitFullEncryptionHeaders"), fFull);
}

}  // namespace tickettest
