// The owner and accounting identity of the ticket: which of the account,
// user and third texts and the two protected values the device's
// accounting type carries, then the companions of what came out empty.
// The texts and values are the owner attributes' (JobOwnerAttributes.h);
// none of them is traced.
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "complugins/ticket/QpifSettingCalls.h"

namespace qpif {

namespace {

constexpr int FEAT_ACCOUNT_ID_FIRST_MODE = 929;
constexpr int FEAT_ACCOUNT_ID_SECOND_MODE = 930;
constexpr int FEAT_FIRST_PROTECTED = 847;
constexpr int FEAT_FIRST_PROTECTED_SWITCH = 848;
constexpr int FEAT_SECOND_PROTECTED_SWITCH = 849;
constexpr int FEAT_THIRD_ID = 852;
constexpr int FEAT_SECOND_PROTECTED = 853;
constexpr int DEVICE_FAX_ACCOUNTING_RULE = 1022;
constexpr int FAX_ACCOUNTING_RULE_USER_ONLY = 10648;

// The identity texts and protected values the accounting types write.
enum Field : unsigned {
  ACCOUNT = 1u << 0,      // 79 := A
  USER = 1u << 1,         // 80 := U
  FIRST_BYTES = 1u << 2,  // 847 := B1
  THIRD = 1u << 3,        // 852 := S
  SECOND_BYTES = 1u << 4, // 853 := B2
};

struct AccountingRow {
  int type;
  unsigned written;
  unsigned unspecified;
  int firstSwitch;  // 848 set firmly to this value; 0: left alone
};

// Type 7621 is by its sub-type (below).
constexpr AccountingRow ACCOUNTING_ROWS[] = {
    {7622, ACCOUNT | USER, 0, 0},
    {7623, USER | FIRST_BYTES, 0, VALUE_ON},
    {7624, ACCOUNT, 0, 0},
    {7625, THIRD | SECOND_BYTES, 0, 0},
    {7626, ACCOUNT | USER | FIRST_BYTES, 0, VALUE_ON},
    {7627, ACCOUNT | USER | FIRST_BYTES | THIRD | SECOND_BYTES, 0, VALUE_ON},
    {7628, ACCOUNT | USER | FIRST_BYTES | THIRD | SECOND_BYTES, 0, VALUE_ON},
    {7629, ACCOUNT | USER | THIRD | SECOND_BYTES, FIRST_BYTES, VAL_UNSPECIFIED},
    {7630, USER | FIRST_BYTES | THIRD | SECOND_BYTES, ACCOUNT, VALUE_ON},
    {7631, THIRD | SECOND_BYTES, USER | ACCOUNT | FIRST_BYTES, VAL_UNSPECIFIED},
};

constexpr int ACCOUNTING_BY_SUB_TYPE = 7621;

// A protected value read as text: empty when it has no bytes or starts
// with a zero.
bool IsEmptyAsText(const ByteBuffer& bytes) { return bytes.size() == 0 || bytes.getLpbyte()[0] == 0; }

void WriteFields(JobFieldsPass& pass, unsigned written) {
  const JobOwnerAttributes& owner = pass.context.ownerAttributes;
  ListOfFeaturesRef& settings = pass.context.jobSettings;
  if (written & ACCOUNT) settings.GetStringFeature(FeatureId(FEAT_ACCOUNT_ID)).SetValue(owner.sAccountId);
  if (written & USER) settings.GetStringFeature(FeatureId(FEAT_ACCOUNT_USER_ID)).SetValue(owner.sUserId);
  if (written & FIRST_BYTES) settings.GetBytesFeature(FeatureId(FEAT_FIRST_PROTECTED)).SetValue(owner.oFirstProtected);
  if (written & THIRD) settings.GetStringFeature(FeatureId(FEAT_THIRD_ID)).SetValue(owner.sThirdId);
  if (written & SECOND_BYTES) {
    settings.GetBytesFeature(FeatureId(FEAT_SECOND_PROTECTED)).SetValue(owner.oSecondProtected);
  }
}

void UnspecifyFields(JobFieldsPass& pass, unsigned unspecified) {
  if (unspecified & USER) Unspecify(pass.services, SettingIdentifier(FEAT_ACCOUNT_USER_ID));
  if (unspecified & ACCOUNT) Unspecify(pass.services, SettingIdentifier(FEAT_ACCOUNT_ID));
  if (unspecified & FIRST_BYTES) Unspecify(pass.services, SettingIdentifier(FEAT_FIRST_PROTECTED));
}

void WriteBySubType(JobFieldsPass& pass) {
  const JobOwnerAttributes& owner = pass.context.ownerAttributes;
  ListOfFeaturesRef& settings = pass.context.jobSettings;
  switch (owner.dwIdMode) {
    case 7680:
      break;
    case 7681:
      settings.GetStringFeature(FeatureId(FEAT_ACCOUNT_ID_FIRST_MODE)).SetValue(owner.sAccountId);
      break;
    case 7682:
      settings.GetStringFeature(FeatureId(FEAT_ACCOUNT_ID_SECOND_MODE)).SetValue(owner.sAccountId);
      break;
    default:
      settings.GetStringFeature(FeatureId(FEAT_ACCOUNT_ID)).SetValue(owner.sAccountId);
      break;
  }
  settings.GetStringFeature(FeatureId(FEAT_ACCOUNT_USER_ID)).SetValue(owner.sUserId);
}

bool IsProduct(const CQString& productId, const WCHAR* product) { return productId == product; }

}  // namespace

void ApplyAccountingGroup(JobFieldsPass& pass) {
  const JobOwnerAttributes& owner = pass.context.ownerAttributes;
  FeatureServices& services = pass.services;
  const int type = static_cast<int>(owner.dwSystem);
  if (type == ACCOUNTING_BY_SUB_TYPE) {
    WriteBySubType(pass);
  } else {
    for (const AccountingRow& row : ACCOUNTING_ROWS) {
      if (row.type != type) continue;
      WriteFields(pass, row.written);
      UnspecifyFields(pass, row.unspecified);
      if (row.firstSwitch != 0) {
        SetOptionFirmly(services, SettingIdentifier(FEAT_FIRST_PROTECTED_SWITCH), row.firstSwitch);
      }
      break;
    }
  }

  // Whatever the type: nothing empty is sent.
  if (IsSupported(services, SettingIdentifier(FEAT_SECOND_PROTECTED)) && IsEmptyAsText(owner.oSecondProtected)) {
    SetOptionFirmly(services, SettingIdentifier(FEAT_SECOND_PROTECTED_SWITCH), VAL_UNSPECIFIED);
    Unspecify(services, SettingIdentifier(FEAT_SECOND_PROTECTED));
  }
  if (IsSupported(services, SettingIdentifier(FEAT_FIRST_PROTECTED)) && IsEmptyAsText(owner.oFirstProtected)) {
    SetOptionFirmly(services, SettingIdentifier(FEAT_FIRST_PROTECTED_SWITCH), VAL_UNSPECIFIED);
    Unspecify(services, SettingIdentifier(FEAT_FIRST_PROTECTED));
  }
  if (IsSupported(services, SettingIdentifier(FEAT_ACCOUNT_ID)) && owner.sAccountId.IsEmpty()) {
    Unspecify(services, SettingIdentifier(FEAT_ACCOUNT_ID));
  }
  if (IsSupported(services, SettingIdentifier(FEAT_THIRD_ID)) && owner.sThirdId.IsEmpty()) {
    Unspecify(services, SettingIdentifier(FEAT_THIRD_ID));
  }

  // Two products send a fax job with no user identity when the device says so.
  const CQString& product = pass.context.productId;
  if ((IsProduct(product, u"M117") || IsProduct(product, u"M125")) &&
      pass.context.deviceCollection926.GetOptionValue(DEVICE_FAX_ACCOUNTING_RULE) == FAX_ACCOUNTING_RULE_USER_ONLY &&
      OptionValue(services, SettingIdentifier(FEAT_JOB_TYPE)) == JOB_TYPE_FAX) {
    Unspecify(services, SettingIdentifier(FEAT_ACCOUNT_USER_ID));
    SetOptionFirmly(services, SettingIdentifier(FEAT_FIRST_PROTECTED_SWITCH), VAL_UNSPECIFIED);
    Unspecify(services, SettingIdentifier(FEAT_FIRST_PROTECTED));
  }
}

}  // namespace qpif
