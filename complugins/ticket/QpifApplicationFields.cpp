// What the ticket says of where the job comes from: the calling
// application (628, 629), the PDL type and colour of the driver (623) and
// the driver's version text (624).
#include "complugins/ticket/QpifOutputFieldGroups.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "complugins/ticket/TicketAssertion.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoUtilities.h"

namespace qpifoutput {

namespace {

using namespace qpif;

constexpr int FEAT_PDL_TYPE = 623;
constexpr int FEAT_DRIVER_VERSION = 624;
constexpr int FEAT_APPLICATION = 628;
constexpr int FEAT_APPLICATION_VERSION = 629;
constexpr int VAL_UNKNOWN_APPLICATION = 8835;
constexpr int VAL_PDL_POSTSCRIPT = 8825;
constexpr int VAL_PDL_PCL5 = 8828;
constexpr int VAL_PDL_PCL6_COLOR = 8827;
constexpr int VAL_PDL_PCL6_MONO = 8826;
constexpr int VAL_PDL_PCL3 = 8829;
constexpr int VAL_PDL_PDF = 8830;
constexpr int VAL_PDL_XPS = 8831;

}  // namespace

// The switch compares the whole value, not single bits, so a value combining several types lands
// in the default branch. The colour bits matter for PCL6 alone.
int PdlTypeValue(ULONGLONG pdlType, ULONGLONG colorBits) {
  switch (pdlType) {
    case PDL_POSTSCRIPT: return VAL_PDL_POSTSCRIPT;
    case PDL_PCL5: return VAL_PDL_PCL5;
    case PDL_PCL6:
      if (colorBits == COLOR_BITS_COLOR) return VAL_PDL_PCL6_COLOR;
      // An unknown colour value is reported and then treated as mono, so the caller still gets a
      // usable PCL6 value. The casts keep only the low 32 bits for the message.
      if (colorBits != COLOR_BITS_MONO) {
        ticket::ReportTicketUnreachable(
            __LINE__, QelvoUtilities::SafeFormatString(u"Unknown Color Mode supplied to GenerateQpif(): 0x%x, %ld",
                                                       static_cast<DWORD>(colorBits), static_cast<LONG>(colorBits)));
      }
      return VAL_PDL_PCL6_MONO;
    case PDL_PCL3: return VAL_PDL_PCL3;
    case PDL_PDF: return VAL_PDL_PDF;
    case PDL_XPS: return VAL_PDL_XPS;
    default:
      ticket::ReportTicketUnreachable(
          __LINE__, QelvoUtilities::SafeFormatString(u"Unknown PDL type supplied to GenerateQpif(): 0x%x, %ld",
                                                     static_cast<DWORD>(pdlType), static_cast<LONG>(pdlType)));
      // An unknown type is sent as PostScript after the report; this function has no result that
      // means failure.
      return VAL_PDL_POSTSCRIPT;
  }
}

void ApplyApplicationName(const OutputFieldInputs& in) {
  const FeatureServices& services = *in.pServices;
  const SettingIdentifier application(FEAT_APPLICATION);
  const SettingIdentifier version(FEAT_APPLICATION_VERSION);
  // Support for either setting is enough to go on, and both are then written without a further
  // check.
  if (!IsSupported(services, application) && !IsSupported(services, version)) return;
  // Works on a copy, so the caller's name keeps its case. The emptiness test comes after the
  // stripping, so a name with nothing left is sent as 8835 just like one that was empty from the
  // start.
  CQString name = in.applicationName;
  name.MakeLower();
  name = QelvoUtilities::GetNameWithoutExtensionOrSpaces(name);
  if (!name.IsEmpty())
    services.GetOptionFeature(application).SetValue(name, true);
  else
    SetOption(services, application, VAL_UNKNOWN_APPLICATION);
  services.GetStringFeature(version).SetValue(in.applicationVersion, true, false);
}

void ApplyPdlTypeAndVersion(const OutputFieldInputs& in) {
  const FeatureServices& services = *in.pServices;
  const SettingIdentifier pdl(FEAT_PDL_TYPE);
  const SettingIdentifier version(FEAT_DRIVER_VERSION);
  if (!IsSupported(services, pdl) && !IsSupported(services, version)) return;
  // The type is written before the product data is looked at, so it does not depend on having any.
  SetOption(services, pdl, PdlTypeValue(in.pdlType, in.colorBits));
  CQString productId;
  CQString kvdVersion;
  // Without product data both texts stay empty and the version is still written, ending in "; KVD:
  // ()". With product id M125 and KVD version 5.1 it ends in "; KVD: M125(5.1)".
  if (in.pProduct != nullptr) {
    productId = in.pProduct->GetPrinterProductUniqueId();
    kvdVersion = in.pProduct->GetInfo(u"KVDVERSION");
  }
  CQString text;
  text.Format(u"%s; KVD: %s(%s)", DRIVER_VERSION_TEXT, productId, kvdVersion);
  services.GetStringFeature(version).SetValue(text, true, false);
}

}  // namespace qpifoutput
