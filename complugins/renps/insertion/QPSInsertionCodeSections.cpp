// The document sections that several families share: the DSC header
// comments that identify the driver and the rendering context (with the
// tray-mapping block), the 180-degree rotation of the page image, and the
// three GUID banner comment blocks.
#include <vector>

#include "complugins/devmode/MsDevmodeBase.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/InputBinRec.h"

namespace {

// Both modes are handed to AddRecord or BuildPdlInsertion with each record: kOnce goes with
// document-level text, kEveryPage with text that belongs to each page's setup.
constexpr DWORD kOnce = PDL_EMIT_ONCE_REARMED_BY_CHANGE;
constexpr DWORD kEveryPage = PDL_EMIT_EVERY_PAGE;
constexpr LONG kFeatureIcm = 15;
constexpr LONG kFeatureRotation = 88;
constexpr AttributeBytesFeatureId kFeatureJobType = 36;
constexpr AttributeBytesFeatureId kFeatureNup = 215;
constexpr AttributeBytesFeatureId kFeatureBannerSwitch = 958;
constexpr AttributeBytesFeatureId kFeatureNegativeImage = 216;
constexpr AttributeBytesFeatureId kFeatureBannerBlockerA = 416;
constexpr AttributeBytesFeatureId kFeatureBannerBlockerB = 417;
constexpr AttributeBytesFeatureId kFeatureBannerLayout = 272;
constexpr LONG kBannersOff = 10248;
constexpr LONG kPlainLayout = 7760;
constexpr double kHalfDown = 0.499999;

// The banners: a line of 40 percent signs, the GUID line, another line of
// percent signs and an empty line. They are stored as they are, not as
// formats.
constexpr const WCHAR* kBanner1 =
    u"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n% 22FF6EC5-5697-44b4-AF01-DB0998E7B5EC %\n"
    u"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n\n";
constexpr const WCHAR* kBanner2 =
    u"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n% 6CF4E8CF-7C02-4cc0-89EE-E35FC5C2B32F %\n"
    u"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n\n";
constexpr const WCHAR* kBanner3 =
    u"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n% 9F536277-3609-40fd-BCCF-BB19769EEAD8 %\n"
    u"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n\n";

}  // namespace

// Reuses one text buffer and turns each formatted piece into a record of its own. Everything goes
// to the PSINJECT_COMMENTS point once, except the ICM line, which goes into each page's setup. The
// tray-mapping block comes last because its check leaves the method.
void QPSInsertionCode::GenerateDscHeaderComments(HANDLE hPrinter, QPdlInsertionData& list,
                                                 MsFeatureManager& mapper) const {
  using streamtext::DscCommentText;
  // The product data may be null. The KVDVer line is then still written, with both values passed
  // as empty strings.
  const ProductData* product = GetProductData();
  CQString text;
  // Format turns each %% into one percent sign, so the four written here come out as the two that
  // start a DSC comment: "%%%%DriverName: %s" gives "%%DriverName: " and the name.
  text.Format(u"%%%%DriverName: %s\n%%%%DriverLanguage: %s\n", DscCommentText(PrintDriver::GetDriverName(hPrinter)),
              DscCommentText(PrintDriver::GetDriverLanguageString(hPrinter)));
  AddRecord(list, 0, text, PSINJECT_COMMENTS, kOnce);
  text.Format(u"%%%%KVDVer: %s %s\n", DscCommentText(product ? product->GetPrinterProductUniqueId() : CQString()),
              DscCommentText(product ? product->GetInfo(CQString(u"KVDVERSION")) : CQString()));
  AddRecord(list, 0, text, PSINJECT_COMMENTS, kOnce);
  text.Format(u"%%%%DriverBuildVer: %s\n", DscCommentText(PrintDriver::GetDisplayableDriverVersion(hPrinter)));
  AddRecord(list, 0, text, PSINJECT_COMMENTS, kOnce);
  text.Format(u"%%%%RenOSVer: %s\n%%%%DataType: %s\n", DscCommentText(OperatingSystem::GetDisplayableOsVersion()),
              DriverLoadedContext::IsSpoolerContext() ? u"EMF" : u"RAW");
  AddRecord(list, 0, text, PSINJECT_COMMENTS, kOnce);
  // Without a public devmode the ICM record is left out altogether. The two signs in its format
  // come out as one, so method 2 and intent 1 give "%Qlv ICMM=2, ICMI=1", an ordinary PostScript
  // comment and not a DSC one.
  if (const DEVMODEW* publicDevmode = mapper.GetAccessObject().GetDevmode()) {
    text.Format(u"%%Qlv ICMM=%u, ICMI=%u\r\n", static_cast<unsigned>(publicDevmode->dmICMMethod),
                static_cast<unsigned>(publicDevmode->dmICMIntent));
    AddRecord(list, kFeatureIcm, text, PSINJECT_BEGINPAGESETUP, kEveryPage);
  }
  // Leaves the whole method, so a header comment that does not depend on tray mapping has to be
  // added above this line.
  if (m_poApplicationFeatureServices == nullptr || !m_poApplicationFeatureServices->IsTrayMappingEnabled()) return;
  CQString emulation = m_poApplicationFeatureServices->GetMappingDriverEmulation();
  // An empty emulation name does not suppress the block; the heading carries this text instead.
  if (emulation.IsEmpty()) emulation = CQString(u"No tray mapping enabled");
  text.Format(u"\r\n%%%%----------------------------------------------------------------\r\n"
              u"%%%%Tray Mapping Driver Emulation: %s\r\n",
              DscCommentText(emulation));
  AddRecord(list, 0, text, PSINJECT_COMMENTS, kOnce);
  std::vector<_tag_InputBinRec> trays;
  m_poApplicationFeatureServices->GetMappedTrays(trays);
  // One record for each mapped tray, in the order of the vector. With no mapped trays the block is
  // just its heading and the closing rule.
  for (const _tag_InputBinRec& tray : trays) {
    text.Format(u"%%%%  %s\r\n", DscCommentText(m_poApplicationFeatureServices->GetMappingEntriesDebug(tray.wMsBinId)));
    AddRecord(list, 0, text, PSINJECT_COMMENTS, kOnce);
  }
  // This text does not pass through Format, so its two percent signs are already final. The
  // opening rule needs four in its format to come out the same.
  AddRecord(list, 0, CQString(u"%%----------------------------------------------------------------\r\n\r\n"),
            PSINJECT_COMMENTS, kOnce);
}

// Chooses one of three texts. For the N-up values in the range below, a rotation is built once
// into the N-up procedure at the end of the setup; for other values, each page's setup gets either
// the OFF flag or the ON flag with the rotation itself. The caller's record is filled in on the
// way to the list.
void QPSInsertionCode::Add180DegreeRotation(QDevmode& devmode, PdlInsertion& record, QPdlInsertionData& list,
                                            const Dimension& pageWidth, const Dimension& pageHeight, bool fRotate) {
  const LONG nup = devmode.GetOptionValueFromAttributeBytes(kFeatureNup);
  CQString text;
  LONG feature = kFeatureRotation;
  DWORD point = PSINJECT_BEGINPAGESETUP;
  DWORD mode = kEveryPage;
  // Both ends belong to the range: 7241 and 7245 take this branch, 7240 and 7246 the per-page
  // ones.
  if (nup >= 7241 && nup <= 7245) {
    // No rotation needs no text here, since definenup is then simply not redefined; the per-page
    // branch writes an explicit OFF instead.
    if (!fRotate) return;
    // The first roll brings the sixth operand from the top of the stack to the top, 180 is added,
    // and the second roll puts it back, so an angle of 90 becomes 270 while the other five
    // operands keep their places. Changing the number of operands would break both rolls.
    text = CQString(
        u"\n%%QlvRotatedNup\n/definenup{6 -1 roll 180 add 6 +1 roll /LH/nupshowpage ld nupv astore !/pgx_nup 0 "
        u"store/pgy_nup 0 store}def\n");
    feature = 0;
    point = PSINJECT_ENDSETUP;
    mode = kOnce;
  } else if (!fRotate) {
    text = CQString(u"\n%%QlvRotate180 (OFF)\nuserdict begin /QlvRotate180 false def end\n");
  } else {
    // Turns the page about its centre. For 595 by 842 points the integer halves are 297 and 421,
    // and the three operators together map (x, y) to (594 - x, 842 - y). An odd size thus loses
    // one point to the division. The order matters: the negative translate has to follow the
    // scale.
    const int halfWidth = pageWidth.GetValue(Dimension::UNITS_POINTS).GetIntValue(kHalfDown) / 2;
    const int halfHeight = pageHeight.GetValue(Dimension::UNITS_POINTS).GetIntValue(kHalfDown) / 2;
    text.Format(u"\n%%%%QlvRotate180 (ON)\nuserdict begin /QlvRotate180 true def end\n%d %d translate -1 -1 scale %d "
                u"%d translate\n",
                halfWidth, halfHeight, -halfWidth, -halfHeight);
  }
  // When no record could be built, the list stays as it was.
  if (BuildPdlInsertion(record, feature, text, point, mode, 0)) list.AddOrUpdateItem(record);
}

// Sets all three banners or none. They are emptied first, so that a call that leaves early does
// not keep the banners of a previous call.
void QPSInsertionCode::GenerateGuidBanners(QDevmode devmode) {
  m_csBanner1.Empty();
  m_csBanner2.Empty();
  m_csBanner3.Empty();
  const LONG bannerSwitch = devmode.GetOptionValueFromAttributeBytes(kFeatureBannerSwitch);
  // An unspecified switch counts as off; banners need an explicit value other than 10248.
  if (bannerSwitch == kBannersOff || bannerSwitch == static_cast<LONG>(VAL_UNSPECIFIED)) return;
  const LONG jobType = devmode.GetOptionValueFromAttributeBytes(kFeatureJobType);
  bool found = false;
  LONG layout = devmode.GetOptionValueFromAttributeBytes(kFeatureBannerLayout, &found);
  // A devmode without the layout feature counts as plain layout and can still get banners, while
  // any stored layout other than 7760 rules them out.
  if (!found) layout = kPlainLayout;
  if (jobType != static_cast<LONG>(JOB_TYPE_FAX) && !devmode.GetBooleanValueFromAttributeBytes(kFeatureNegativeImage) &&
      !devmode.GetBooleanValueFromAttributeBytes(kFeatureBannerBlockerB) &&
      !devmode.GetBooleanValueFromAttributeBytes(kFeatureBannerBlockerA) && layout == kPlainLayout) {
    m_csBanner1 = CQString(kBanner1);
    m_csBanner2 = CQString(kBanner2);
    m_csBanner3 = CQString(kBanner3);
  }
}
