// The output and media fields of the job ticket: the groups that correct and
// complete the rendering data model's current settings for the output
// format, copies and collation, resolution, media, application and driver,
// orientation, sides and fold sizes, each a function of its own.
//
// ApplyOutputAndMediaGroups (QpifFieldGroups.h) runs them in the order of
// ApplyOutputFieldGroups below; the groups read what the job and the
// printer give through OutputFieldInputs, and hand the job type and the
// page facts that later groups need back through OutputFieldResults.
// Settings the model does not have are left alone unless a group says
// otherwise; no group raises an error of its own.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class AttributeBytesIndexedList;
class FeatureServices;
class MsDevmodeValueMapper;
class ProductData;
class QDevmode;
struct DEVMODEW;

namespace qpifoutput {

// PDL bits of the driver's capability mask and the colour bits.
constexpr ULONGLONG PDL_PCL5 = 0x40;
constexpr ULONGLONG PDL_PCL6 = 0x80;
constexpr ULONGLONG PDL_PCL3 = 0x100;
constexpr ULONGLONG PDL_POSTSCRIPT = 0x200;
constexpr ULONGLONG PDL_PDF = 0x400;
constexpr ULONGLONG PDL_XPS = 0x80000;
constexpr ULONGLONG COLOR_BITS_COLOR = 0x800;
constexpr ULONGLONG COLOR_BITS_MONO = 0x1000;

// The version text of this driver, carried in the ticket (feature 624).
constexpr char16_t DRIVER_VERSION_TEXT[] = u"5.1055.3.0N 2025.06.11";

// What the groups read besides the settings. Every pointer may be null; a
// group that needs what is missing leaves its settings alone.
struct OutputFieldInputs {
  FeatureServices* pServices = nullptr;  // the rendering data model's settings
  const ProductData* pProduct = nullptr;
  const DEVMODEW* pDevmode = nullptr;  // the job's public devmode
  QDevmode* pDevmodeBag = nullptr;     // the job's private devmode
  MsDevmodeValueMapper* pMapper = nullptr;
  // The printer's installed options (device-settings collection 926).
  const AttributeBytesIndexedList* pDeviceOptions = nullptr;
  HANDLE hPrinter = nullptr;
  ULONGLONG pdlType = PDL_POSTSCRIPT;
  ULONGLONG colorBits = 0;
  CQString applicationName;     // item 33
  CQString applicationVersion;  // item 34
};

// What the groups hand on.
struct OutputFieldResults {
  // The job type as the copies phase read it (feature 36, 5001 when none);
  // the translator of the ticket is chosen by it.
  int jobType = 5001;
  // The page's effective orientation (5010, 5011) and whether the sheet is
  // fed short edge first; the finishing positions use both.
  int effectiveOrientation = 5010;
  bool fShortEdgeFeed = false;
};

// The controller family and job-ticket level facts of the product.
int FamilyOf(const OutputFieldInputs& in);
bool IsTicketLevelOne(const OutputFieldInputs& in);

// The groups, in the order they run (each file names its rules).
void ApplyOutputFormat(const OutputFieldInputs& in);                          // QpifOutputFormatFields.cpp
void ApplyColorDefault(const OutputFieldInputs& in);                          // QpifOutputFormatFields.cpp
void ApplyCopiesAndCollation(const OutputFieldInputs& in, OutputFieldResults& out);  // QpifCopiesFields.cpp
void ApplyResolutionAndSampleConversion(const OutputFieldInputs& in, const OutputFieldResults& out);  // same
void ApplyMediaTypeTranslation(const OutputFieldInputs& in);                  // QpifMediaFields.cpp
void ApplySeparatorMediaSize(const OutputFieldInputs& in);                    // QpifMediaFields.cpp
void ApplyMediaValueCopy(const OutputFieldInputs& in);                        // QpifMediaFields.cpp
void ApplyApplicationName(const OutputFieldInputs& in);                       // QpifApplicationFields.cpp
void ApplyPdlTypeAndVersion(const OutputFieldInputs& in);                     // QpifApplicationFields.cpp
void ApplyOrientationAndFeed(const OutputFieldInputs& in, OutputFieldResults& out);  // QpifPageFields.cpp
void ApplySides(const OutputFieldInputs& in);                                 // QpifPageFields.cpp
void ApplyFoldDimensions(const OutputFieldInputs& in);                        // QpifPageFields.cpp

// Every group above, in order (QpifOutputFields.cpp).
OutputFieldResults ApplyOutputFieldGroups(const OutputFieldInputs& in);

// The value of feature 236 for a family and PDL type; 0 when no rule
// matches.
int OutputFormatValue(int family, ULONGLONG pdlType);
// The value of feature 623 for a PDL type and the colour bits; an unknown
// PDL type or colour mode is reported and gives the fallback.
int PdlTypeValue(ULONGLONG pdlType, ULONGLONG colorBits);

}  // namespace qpifoutput
