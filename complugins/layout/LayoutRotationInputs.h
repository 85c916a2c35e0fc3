// What the rotation rules share inside the layout feature: the data-model
// numbers they read and the inputs of one call, read once.
#pragma once

#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/CQString.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/WinTypes.h"

namespace layoutrotation {

// Data-model features (plain numbers of the data model).
constexpr DWORD FEAT_JOB_TYPE = 36;
constexpr DWORD FEAT_FEED_EDGE = 48;
constexpr DWORD FEAT_PAGE_SIZE = 168;  // in collection 210
constexpr DWORD FEAT_CUSTOM_PAPER_SIZE = 164;  // in collection 210
constexpr DWORD FEAT_JOB_TICKET = 209;
constexpr DWORD FEAT_MEDIA_COL = 210;
constexpr DWORD FEAT_NUP = 215;
constexpr DWORD FEAT_BOOKLET = 216;
constexpr DWORD FEAT_SHEET_KIND = 219;
constexpr DWORD FEAT_OVERRIDE_MEDIA = 477;
constexpr DWORD FEAT_PAPER_SOURCE_KIND = 751;
constexpr DWORD FEAT_DUPLEX_CLASS = 840;
constexpr DWORD FEAT_RTL_PAGE_SIZE = 947;
constexpr DWORD FEAT_RTL_ROTATION = 948;
constexpr DWORD FEAT_INTELLIGENT_ROTATION = 949;
constexpr DWORD FEAT_RIGHT_TO_LEFT = 950;
constexpr DWORD FEAT_KWRT_LAYOUT = 984;  // in collection 209
constexpr DWORD FEAT_KWRT_LANDSCAPE_TURN = 987;  // in collection 984

// Data-model values.
constexpr DWORD VAL_NOT_SET = 5001;
constexpr DWORD VAL_PORTRAIT = 5010;
constexpr DWORD VAL_LANDSCAPE = 5011;
constexpr DWORD VAL_EPS_OUTPUT = 5162;
constexpr DWORD VAL_ARCHIVE_OUTPUT = 5163;
constexpr DWORD VAL_MIRRORED = 5191;
constexpr DWORD VAL_ONE_SIDED = 5420;
constexpr DWORD VAL_LONG_EDGE_DUPLEX = 5421;
constexpr DWORD VAL_SHORT_EDGE_DUPLEX = 5422;
constexpr DWORD VAL_LONG_EDGE_FIRST = 5440;
constexpr DWORD VAL_SHORT_EDGE_FIRST = 5441;
constexpr DWORD VAL_RTL_EVERY_SIZE = 6521;
constexpr DWORD VAL_RTL_SHORT_EDGE_SIZES = 6520;
constexpr DWORD VAL_KEPT_SIZE = 6732;
constexpr DWORD VAL_NUP_ONE = 7240;
constexpr DWORD VAL_NUP_TWO = 7241;
constexpr DWORD VAL_NUP_SIX = 7243;
constexpr DWORD VAL_SHEET_BOOKLET = 7260;
constexpr DWORD VAL_FAX_JOB = 7894;
constexpr DWORD VAL_OVERRIDE_MEDIA = 9685;
constexpr DWORD VAL_CLASS_DERIVED = 9841;
constexpr DWORD VAL_CLASS_LONG = 9842;
constexpr DWORD VAL_CLASS_SHORT = 9843;
constexpr DWORD VAL_RTL_LANDSCAPE = 10236;
constexpr DWORD VAL_RTL_PORTRAIT = 10235;
constexpr DWORD VAL_RTL_ALWAYS = 10237;
constexpr DWORD VAL_INTELLIGENT_ROTATION_OFF = 10238;
constexpr DWORD VAL_RIGHT_TO_LEFT = 10240;
constexpr DWORD VAL_KWRT_LANDSCAPE_TURN = 10319;
// Feature 947 values below this are standard page sizes.
constexpr DWORD VAL_FIRST_USER_PAGE_SIZE = 11349;

// Driver-type bits of the devmode mapper's access object.
constexpr ULONGLONG DRIVER_POSTSCRIPT = platform::kDriverPdlPostScript;
constexpr ULONGLONG DRIVER_PCL = 0xC0;

// Controller families.
constexpr int FAMILY_TESSAL = 8430;
constexpr int FAMILY_TOLVAR = 8433;
constexpr int FAMILY_MORVANE_NO_ENVELOPE_TURN = 11322;

}  // namespace layoutrotation

struct LayoutFeatureManager::RotationInputs {
  int family = 0;
  CQString productCode;  // ProductData::GetPrinterProductUniqueId
  bool fJobTicketLevel = false;  // ProductData::IsQCPTSupported
  ULONGLONG ullDriverType = 0;
  ULONGLONG paper = 0;
  DWORD eMsOrientation = 0;
  DWORD eOrientation = 0;  // GetOrientation
  DWORD eNup = 0;
  bool fBooklet = false;
  DWORD eIntelligentRotation = 0;  // feature 949
  bool fShortEdgeByExtents = false;  // IsShortEdgeFeed
  bool fSef = false;  // IsShortEdgeFeed, or feature 48 is 5441

  bool IsPostScript() const { return (ullDriverType & layoutrotation::DRIVER_POSTSCRIPT) != 0; }
  bool IsPcl() const { return (ullDriverType & layoutrotation::DRIVER_PCL) != 0; }
  bool IsNupTurn() const { return eNup == layoutrotation::VAL_NUP_TWO || eNup == layoutrotation::VAL_NUP_SIX; }
};
