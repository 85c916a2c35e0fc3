// The Windows ("MS") devmode features that the devmode mapping knows: the
// settings of the public devmode and of the core driver's own options,
// numbered 3 to 35, with a row of static data per feature and driver kind,
// the value tables that translate between a devmode value, the data
// model's value number, a display name and the core driver's option
// keyword, and the offsets of the maker's own options in the Unidrv core
// driver's private part.
//
// The order of rows is part of the data: lookups take the first matching
// row, and the first row of every value table is the feature's default.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

enum MsFeature : DWORD {
  FEAT_MS_ORIENTATION = 3,
  FEAT_MS_SCALE = 4,
  FEAT_MS_COPIES = 5,
  FEAT_MS_COLLATION = 6,
  FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE = 7,
  FEAT_MS_RESOLUTION = 8,
  FEAT_MS_COLOR_MODE = 9,
  FEAT_MS_INTERNAL_SIDES_IMAGED = 10,
  FEAT_MS_TRUE_TYPE_OPTION = 11,
  FEAT_MS_INTERNAL_PAPER_SIZE = 12,
  FEAT_MS_INTERNAL_PAPER_WIDTH = 13,
  FEAT_MS_INTERNAL_PAPER_LENGTH = 14,
  FEAT_MS_ICM_METHOD = 15,
  FEAT_MS_ICM_INTENT = 16,
  FEAT_MS_INTERNAL_MEDIA_TYPE = 17,
  FEAT_MS_INTERNAL_DITHER_TYPE = 18,
  FEAT_MS_INTERNAL_NUP = 19,
  FEAT_MS_INTERNAL_BOOKLET = 20,
  FEAT_MS_PAGE_ORDER = 21,
  FEAT_MS_INTERNAL_UNI_QUALITY_MACRO = 22,
  FEAT_MS_ADV_PRINTING_FEATURES = 23,
  FEAT_MS_PS_OUTPUT_FORMAT = 24,
  FEAT_MS_PS_LANGUAGE_LEVEL = 25,
  FEAT_MS_PS_SEND_ERROR_HANDLER = 26,
  FEAT_MS_PS_MIRRORED_IMAGE = 27,
  FEAT_MS_PS_NEGATIVE_IMAGE = 28,
  FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION = 29,
  FEAT_MS_UNI_PRINT_OPTIMIZATION = 30,
  FEAT_MS_UNI_GRAPHICS_MODE = 31,
  FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION = 32,
  FEAT_MS_UNI_HALFTONE = 33,
  FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE = 34,
  FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE = 35,
};

// Driver capability bits (PrintDriver::GetDriverCapability).
constexpr ULONGLONG MS_DRIVER_PDL_PCL6 = 0x40;
constexpr ULONGLONG MS_DRIVER_PDL_PCL5 = 0x80;
constexpr ULONGLONG MS_DRIVER_PDL_POSTSCRIPT = 0x200;
constexpr ULONGLONG MS_DRIVER_PDL_XPS = 0x400;
constexpr ULONGLONG MS_DRIVER_PDL_PDF = 0x80000;
constexpr ULONGLONG MS_DRIVER_PDL_MASK = 0x807C0;
constexpr ULONGLONG MS_DRIVER_CLASS_COLOR = 0x800;
constexpr ULONGLONG MS_DRIVER_CLASS_MONO = 0x1000;
constexpr ULONGLONG MS_DRIVER_CLASS_MASK = 0x1800;
constexpr ULONGLONG MS_DRIVER_KIND_PPD = 0x2;
constexpr ULONGLONG MS_DRIVER_KIND_PPD_CORE = 0x4;
constexpr ULONGLONG MS_DRIVER_KIND_GPD = 0x8;
constexpr ULONGLONG MS_DRIVER_KIND_MASK = 0xF;

// One value of a feature. A table ends with a row whose name is null.
struct MsValueRow {
  LONG lMsValue;          // as the public devmode or the core driver stores it
  DWORD dwValueEnum;      // the data model's value number
  const char* pszName;    // display name
  const char* pszKeyword; // the core driver's option keyword, or null
  DWORD dwOptionIndex;
};

// One feature on one kind of driver. The table ends with feature number 0.
struct MsFeatureRow {
  DWORD dwMask;               // PDL and class bits on which the feature exists
  bool fExported;             // offered to the data model as a feature of its own
  DWORD dwFeature;            // MS feature number
  const char* pszName;        // "FEAT_MS_..."
  bool fPublic;               // lives in a field of the public DEVMODEW
  const char* pszKeyword;     // the core driver's feature keyword, or null
  DWORD dwDmPub;              // common-property id, 0 for none
  ULONG_PTR ulDisplayNameRef; // the core driver's display-name reference; carried only
  BYTE bKind;                 // 0 in every row
  const MsValueRow* pValues;  // null in the static table; set in a feature vector
};

// A {feature, byte offset} pair of an offset table; {0, 0} ends a table.
struct MsPrivateDmOffset {
  DWORD dwFeature;
  DWORD dwOffset;
};

// The value tables. Feature 3, 8 and 10 have one table per driver kind.
enum class MsValueTableId {
  Orientation3a,  // PPD keywords
  Orientation3b,  // GPD keywords
  Collation6,
  Resolution8a,  // PPD keywords
  Resolution8b,  // PCL5
  Resolution8c,  // PCL6
  Resolution8d,  // GPD keywords
  ColorMode9,
  Duplex10a,  // PPD keywords
  Duplex10b,  // GPD keywords
  TrueTypeOption11,
  IcmMethod15,
  IcmIntent16,
  Nup19,
  Booklet20,
  PageOrder21,
  QualityMacro22,
  AdvancedPrinting23,
  OutputFormat24,
  LanguageLevel25,
  ErrorHandler26,
  MirroredImage27,
  NegativeImage28,
  TrueTypeDownload29,
  PrintOptimization30,
  GraphicsMode31,
  UniTrueTypeDownload32,
  Halftone33,
  ColorPrintingMode34,
  EdgeToEdge35,
};

// The static feature table: 37 rows and the row of zeros.
extern const MsFeatureRow g_aMsFeatureTable[];
constexpr std::size_t MS_FEATURE_TABLE_ROWS = 37;

// The first row of a value table.
const MsValueRow* GetMsValueTable(MsValueTableId id);

// The offset tables of the Unidrv core driver's private part.
extern const MsPrivateDmOffset g_aMsOffsetsPcl5Color[];  // table A
extern const MsPrivateDmOffset g_aMsOffsetsPcl5[];       // table B
extern const MsPrivateDmOffset g_aMsOffsetsPcl6Color[];  // table C
extern const MsPrivateDmOffset g_aMsOffsetsPcl6[];       // table D
