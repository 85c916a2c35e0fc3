// The generator object's snapshot of the job (Initialize) and the family
// dispatch (GeneratePSStrings).
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Devmode.h"

namespace {

// Data-model numbers of the snapshot.
constexpr AttributeBytesFeatureId kFeatureJobType = 36;
constexpr AttributeBytesFeatureId kFeatureDocumentName = 78;
constexpr AttributeBytesFeatureId kFeatureLightness = 120;
constexpr AttributeBytesFeatureId kFeatureContrast = 121;
constexpr AttributeBytesFeatureId kFeatureSaturation = 122;
constexpr AttributeBytesFeatureId kFeatureCastCyan = 140;
constexpr AttributeBytesFeatureId kFeatureCastMagenta = 141;
constexpr AttributeBytesFeatureId kFeatureCastYellow = 142;
constexpr AttributeBytesFeatureId kFeatureSavedJob = 202;
constexpr AttributeBytesFeatureId kFeatureSavedJobElements = 203;
constexpr AttributeBytesFeatureId kFeatureSavedJobName = 65;
constexpr AttributeBytesFeatureId kFeatureNup = 215;
constexpr AttributeBytesFeatureId kFeatureJobPasscode = 960;
constexpr AttributeBytesFeatureId kFeatureJobName = 1015;
constexpr AttributeBytesFeatureId kFeatureTextEncoding = 1086;
constexpr LONG kValueUtf8Text = 11114;
// Read from the printer's device settings and not from the job; it matters only for the low-end
// family.
constexpr AttributeBytesFeatureId kDeviceSettingKwrtRoad = 494;
constexpr LONG kValueKwrtRoadAllowed = 8681;
constexpr DWORD kOneSided = 5420;
constexpr UINT kUtf8CodePage = 65001;

// Names are cut to these many characters (the longer limits for UTF-8 jobs).
constexpr size_t kJobNameLength = 32;
constexpr size_t kSavedJobNameLength = 40;
// One limit for both the job name and the saved job's name when the job is UTF-8.
constexpr size_t kUtf8NameLength = 64;

// Pages per sheet of the N-up values 7241 to 7245; any other value is one.
DWORD PagesPerSheet(LONG nup) {
  // The result is never 0, so a job without N-up counts as one page per sheet.
  switch (nup) {
    case 7241: return 2;
    case 7242: return 4;
    case 7243: return 6;
    case 7244: return 9;
    case 7245: return 16;
    default: return 1;
  }
}

// Product codes are compared without regard to case.
bool IsProduct(const CQString& productId, const WCHAR* code) { return productId.CompareNoCase(code) == 0; }

}  // namespace

QPSInsertionCode::QPSInsertionCode(WorkflowBase* poWorkflow) : m_poWorkflow(poWorkflow) {}

QPSInsertionCode::~QPSInsertionCode() = default;

// Must run before GeneratePSStrings, which reads the family, product id and job-ticket flag set
// here. The order of the steps matters: the product data decides the PJL flags, and the code page
// decides how long the names may be.
void QPSInsertionCode::Initialize(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode, MsFeatureManager& mapper,
                                  QPdlInsertionData& list, const CQString& userName,
                                  ApplicationFeatureServicesBase* poApplicationFeatureServices, bool fHostLoginName) {
  // 1, 2: the flags and the printer model.
  m_fPjlJobHeader = false;
  m_fHostLoginName = fHostLoginName;
  // Without product data these fields keep their initial values. The family then stays 0, which
  // matches no family in ChooseGeneratorRule.
  if (const ProductData* product = GetProductData()) {
    m_fUsesZavovarApi = product->UsesZavovarAPI();
    m_csProductId = product->GetPrinterProductUniqueId();
    m_eControllerFamily = static_cast<DWORD>(product->GetControllerFamily(true));
  }
  m_poApplicationFeatureServices = poApplicationFeatureServices;
  // 3: the printer's texts.
  TextResourceLoader::Initialize(hPrinter, false);
  // 4: the code page of the records.
  bool found = false;
  const LONG encoding = devmode.GetOptionValueFromAttributeBytes(kFeatureTextEncoding, &found);
  // Both conditions are needed: an absent encoding feature, like any other encoding, selects 0,
  // the ANSI code page.
  m_uiCodePage = found && encoding == kValueUtf8Text ? kUtf8CodePage : 0;
  // 5: the job type; a passcode makes it a secure-print job.
  m_eJobType = static_cast<DWORD>(devmode.GetOptionValueFromAttributeBytes(kFeatureJobType));
  // Comes after the job type has been read because it overrides it: a saved or proof job with a
  // passcode in feature 960 is handled as secure print. The other passcode sources are not looked
  // at here.
  if (!devmode.GetStringValueFromAttributeBytes(kFeatureJobPasscode).IsEmpty()) m_eJobType = JOB_TYPE_SECURE;
  // 6: pages per sheet and duplex of the insertion list.
  list.SetPagesPerSheetAndDuplex(PagesPerSheet(devmode.GetOptionValueFromAttributeBytes(kFeatureNup)),
                                 mapper.GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED) != kOneSided);
  // 7, 8: the feature services and the tray and media of the tray selection.
  Q_ASSERT(m_poApplicationFeatureServices);
  GetTrayAndMediaTypeFromTraySelection(hPrinter, pdev, devmode, mapper);
  // 9: the attribute form of the PJL header, and whether the header enters
  // the language itself.
  m_fLanguageEnteredElsewhere =
      IsProduct(m_csProductId, u"M147") || IsProduct(m_csProductId, u"M148") || m_fUsesZavovarApi;
  // The header form depends on the family, the flag above does not. An M147 of the Morvane family
  // sets both; a Zavovar printer of another family sets only m_fLanguageEnteredElsewhere.
  if (m_eControllerFamily == FAMILY_MORVANE) {
    m_fPjlJobHeader = IsProduct(m_csProductId, u"M147") || IsProduct(m_csProductId, u"M148") || m_fUsesZavovarApi;
  }
  // 10, 11: user and job name.
  m_csUserName = userName;
  m_csJobName = devmode.GetStringValueFromAttributeBytes(kFeatureJobName);
  // The name comes from the first source that has one: feature 1015, then the document name kept
  // with the PDEV, then feature 78. If all three are empty the name stays empty.
  if (m_csJobName.IsEmpty()) pdev.GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, m_csJobName);
  if (m_csJobName.IsEmpty()) m_csJobName = devmode.GetStringValueFromAttributeBytes(kFeatureDocumentName);
  const bool fUtf8 = m_uiCodePage == kUtf8CodePage;
  // A name of 50 characters is cut to 32 in an ANSI job and kept whole in a UTF-8 job. The cut
  // comes after the fallbacks, so it applies to whichever source gave the name.
  m_csJobName = streamtext::CutOnCodePoint(m_csJobName, fUtf8 ? kUtf8NameLength : kJobNameLength);
  // 12: the saved job's name.
  AttributeBytesIndexedList savedJob;
  AttributeBytesIndexedList elements;
  AttributeBytesIndexedList element;
  // Cleared first, so that a job without a saved-job collection ends with an empty name and not
  // with an earlier one.
  m_csSavedJobName.Empty();
  // The name sits three levels down: collection 202, its element list 203, then the first element.
  // The chain stops at the first level that is missing, and elements after the first are not read.
  if (devmode.GetCollectionFromAttributeBytes(kFeatureSavedJob, savedJob) &&
      savedJob.GetCollection(kFeatureSavedJobElements, elements) && elements.GetCollectionByIndex(0, element)) {
    m_csSavedJobName = element.GetStringValue(kFeatureSavedJobName);
  }
  // Saved-job names may be longer than job names in an ANSI job: 45 characters are cut to 40 here,
  // where a job name would be cut to 32.
  m_csSavedJobName = streamtext::CutOnCodePoint(m_csSavedJobName, fUtf8 ? kUtf8NameLength : kSavedJobNameLength);
  // 13: the colour adjustments.
  m_iLightness = devmode.GetIntegerValueFromAttributeBytes(kFeatureLightness);
  m_iContrast = devmode.GetIntegerValueFromAttributeBytes(kFeatureContrast);
  m_iSaturation = devmode.GetIntegerValueFromAttributeBytes(kFeatureSaturation);
  m_iCastCyan = devmode.GetIntegerValueFromAttributeBytes(kFeatureCastCyan);
  m_iCastMagenta = devmode.GetIntegerValueFromAttributeBytes(kFeatureCastMagenta);
  m_iCastYellow = devmode.GetIntegerValueFromAttributeBytes(kFeatureCastYellow);
  // 14: the colour settings.
  GetColorSettings(devmode, mapper);
  // 15: the job-ticket road of the low-end family.
  if (m_eControllerFamily == FAMILY_LOWEND) {
    // The road is open unless the device settings say otherwise. A missing collection or a missing
    // setting 494 leaves it open.
    m_fJobTicketRoad = true;
    DeviceSettingsManager deviceSettings(hPrinter);
    AttributeBytesIndexedList installed;
    bool present = false;
    if (deviceSettings.GetCollectionFromAttributeBytes(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION,
                                                       installed)) {
      const LONG road = installed.GetOptionValue(kDeviceSettingKwrtRoad, &present);
      // Only a setting that is present and differs from 8681 closes the road; without the test of
      // the present flag, an absent setting could close it too.
      if (present && road != kValueKwrtRoadAllowed) m_fJobTicketRoad = false;
    }
  }
}

// Takes all it needs as arguments and reads no field, so the table can be used without a generator
// object. The callback must hold a function, since calling an empty std::function throws.
QPSInsertionCode::GeneratorRule QPSInsertionCode::ChooseGeneratorRule(DWORD eControllerFamily,
                                                                      const CQString& productId, bool fJobTicketRoad,
                                                                      const std::function<bool()>& isQcptSupported) {
  // This rule goes before the family table and wins over it for every family. The low-end family
  // with its road closed skips the callback altogether: 11322 with fJobTicketRoad false gives
  // Lowend, even for a product that supports QCPT.
  if ((eControllerFamily != FAMILY_LOWEND || fJobTicketRoad) && isQcptSupported()) return GeneratorRule::Kwrt;
  switch (eControllerFamily) {
    case FAMILY_LUMBRA:
      // Product M145 belongs to the Lumbra family but has a rule of its own, reached only when the
      // first rule did not match.
      return IsProduct(productId, u"M145") ? GeneratorRule::Fallback : GeneratorRule::Lumbra;
    case FAMILY_MORVANE:
      return GeneratorRule::Morvane;
    case FAMILY_SERBIX:
      return GeneratorRule::Serbix;
    case FAMILY_TOLVAR:
      return GeneratorRule::Tolvar;
    case FAMILY_HALVERN:
    case FAMILY_HALVERN_B:
    case FAMILY_HALVERN_C:
      return GeneratorRule::Halvern;
    case FAMILY_LOWEND:
      return GeneratorRule::Lowend;
    default:
      // Also the result for family 0, the value left when there was no product data.
      return GeneratorRule::None;
  }
}

bool QPSInsertionCode::GeneratePSStrings(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                         MsFeatureManager& mapper, QPdlInsertionData& list) {
  const ProductData* product = GetProductData();
  // The callback looks at the product pointer itself, so a missing product counts as not supported
  // and the choice falls through to the family table.
  const GeneratorRule rule = ChooseGeneratorRule(m_eControllerFamily, m_csProductId, m_fJobTicketRoad,
                                                 [product] { return product != nullptr && product->IsQCPTSupported(); });
  RunGenerator(rule, hPrinter, pdev, devmode, mapper, list);
  // The paper fields that the next call's tray selection compares with.
  const DEVMODEW* publicDevmode = devmode.GetPPublicDevmode();
  // One of the two flags is enough: a DEVMODE that gives only a length already counts as a custom
  // size. Without a public DEVMODE the paper counts as not custom.
  pdev.m_oPaperFacts.fCustomPaperSize =
      publicDevmode != nullptr && (publicDevmode->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != 0;
  // Stored after RunGenerator, so that code run from there still finds the previous call's paper
  // in the PDEV. These fields outlive this object, which is built anew for each injection call.
  pdev.m_oPaperFacts.lPaperSize = static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_SIZE));
  pdev.m_oPaperFacts.lPaperLength = static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_LENGTH));
  pdev.m_oPaperFacts.lPaperWidth = static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_WIDTH));
  return true;
}

void QPSInsertionCode::RunGenerator(GeneratorRule rule, HANDLE /*hPrinter*/, QOemPdevPs& /*pdev*/,
                                    QDevmode& /*devmode*/, MsFeatureManager& /*mapper*/,
                                    QPdlInsertionData& /*list*/) {
  // Each family's generator lands with its own area; until then a family
  // adds no records of its own. The rule is still chosen as the table says.
  switch (rule) {
    // Each rule is listed and there is no default, so a compiler that checks switches over enums
    // can point out a rule added later.
    case GeneratorRule::Kwrt:
    case GeneratorRule::Fallback:
    case GeneratorRule::Lumbra:
    case GeneratorRule::Morvane:
    case GeneratorRule::Serbix:
    case GeneratorRule::Tolvar:
    case GeneratorRule::Halvern:
    case GeneratorRule::Lowend:
    case GeneratorRule::None:
      break;
  }
}

