/*
 * Holds the constant data by which MsDevmodeBase selects and translates print settings: value
 * tables, the feature table and offset lists for the PCL5 and PCL6 private devmode parts.
 * InitializeVectorOfFeatures copies the fitting feature rows and asks GetMsValueTable for the
 * table that goes with each option feature. Row order carries meaning: the first row of a value
 * table is the feature's default and the fallback for unlisted devmode values, and searches stop
 * at the first match. Every list closes with an end row, which must stay last.
 */
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"

#include <array>

#include "platform/Devmode.h"

namespace {

// A row mask is tested for overlap and not for equality, so a driver needs only one of these PDL
// bits to get the row.
constexpr DWORD ALL_PDLS = 0x807C0;

// Resolutions as (x << 16) | y: x is dmPrintQuality, y dmYResolution.
constexpr LONG Resolution(LONG x, LONG y) { return (x << 16) | y; }

// The columns are the devmode value, the data model's value number, the display name and the core
// driver's keyword, then a number that the translations in MsDevmodeBase do not read.
const MsValueRow kOrientation3a[] = {
    {1, 5010, "Portrait", "Portrait", 0},
    {2, 5011, "Landscape", "Landscape", 1},
    {3, 5012, "Rotated Landscape", "RotatedLandscape", 2},
    {0, 0, nullptr, nullptr, 0},
};

// Keywords compare without case, so "PORTRAIT" would match in either orientation table, but
// "LANDSCAPE_CC90" is found only here. There is no row for devmode value 3, so reading it gives
// 5010.
const MsValueRow kOrientation3b[] = {
    {1, 5010, "Portrait", "PORTRAIT", 0},
    {2, 5011, "Landscape CC90", "LANDSCAPE_CC90", 1},
    {0, 0, nullptr, nullptr, 0},
};

// Without keywords this feature can be translated only between devmode value and value number. The
// 0 of the second row is a real value; a search ends at a null name, not at a zero.
const MsValueRow kCollation6[] = {
    {1, 5410, "Collated", nullptr, 0},
    {0, 5411, "Uncollated", nullptr, 0},
    {0, 0, nullptr, nullptr, 0},
};

// 600 by 600 stands first, out of numeric order, because it is the default. A dmPrintQuality that
// holds one of the negative Windows quality codes matches no row and is also read as 5023. The x
// and y order matters: 600x1200 is 0x025804B0 and 1200x600 is 0x04B00258, with separate value
// numbers.
const MsValueRow kResolution8a[] = {
    {Resolution(600, 600), 5023, "600x600dpi", "600x600dpi", 3},
    {Resolution(200, 200), 5020, "200x200dpi", "200x200dpi", 0},
    {Resolution(300, 300), 5021, "300x300dpi", "300x300dpi", 1},
    {Resolution(400, 200), 5029, "400x200dpi", "400x200dpi", 2},
    {Resolution(400, 400), 5022, "400x400dpi", "400x400dpi", 2},
    {Resolution(600, 1200), 5024, "600x1200dpi", "600x1200dpi", 4},
    {Resolution(1200, 600), 5025, "1200x600dpi", "1200x600dpi", 5},
    {Resolution(1200, 1200), 5026, "1200x1200dpi", "1200x1200dpi", 6},
    {Resolution(1800, 1800), 5027, "1800x1800dpi", "1800x1800dpi", 7},
    {Resolution(2400, 2400), 5028, "2400x2400dpi", "2400x2400dpi", 8},
    {0, 0, nullptr, nullptr, 0},
};

// The PCL5, PCL6 and GPD-keyword drivers have three tables of equal content.
constexpr std::array<MsValueRow, 8> kUnidrvResolutionRows{{
    {Resolution(600, 600), 5023, "600x600dpi", "Res600x600", 4},
    {Resolution(200, 200), 5020, "200x200dpi", "Res200x200", 0},
    {Resolution(300, 300), 5021, "300x300dpi", "Res300x300", 1},
    {Resolution(400, 200), 5029, "400x200dpi", "Res400x200", 2},
    {Resolution(400, 400), 5022, "400x400dpi", "Res400x400", 3},
    {Resolution(1200, 1200), 5026, "1200x1200dpi", "Res1200x1200", 5},
    {Resolution(2400, 2400), 5028, "2400x2400dpi", "Res2400x2400", 6},
    {0, 0, nullptr, nullptr, 0},
}};
// These tables have no rows for 600x1200, 1200x600 and 1800x1800. A devmode with 1200 by 600 is
// therefore read as 5023, and writing 5025 throws. The array size of 8 counts seven resolutions
// and the end row.
const std::array<MsValueRow, 8> kResolution8b = kUnidrvResolutionRows;
const std::array<MsValueRow, 8> kResolution8c = kUnidrvResolutionRows;
const std::array<MsValueRow, 8> kResolution8d = kUnidrvResolutionRows;

// Two rows share devmode value 1. Writing 5972 stores 1, and reading that back stops at the
// earlier row and gives 5971, so the public field alone cannot tell the two apart. Swapping the
// rows would turn every monochrome job into CustomMono on reading.
const MsValueRow kColorMode9[] = {
    {2, 5970, "Color", nullptr, 1},
    {1, 5971, "Monochrome", nullptr, 0},
    {1, 5972, "CustomMono", nullptr, 1},
    {0, 0, nullptr, nullptr, 0},
};

// Devmode values 1, 2 and 3 are the Windows duplex constants for simplex, vertical and horizontal.
const MsValueRow kDuplex10a[] = {
    {1, 5420, "Simplex", "None", 0},
    {2, 5421, "Duplex Flip Long", "DuplexNoTumble", 1},
    {3, 5422, "Duplex Flip Short", "DuplexTumble", 2},
    {0, 0, nullptr, nullptr, 0},
};

// HORIZONTAL goes with flipping on the short edge and VERTICAL with the long edge. The rows stand
// in another order than in table 10a, but each devmode value keeps the same value number in both.
const MsValueRow kDuplex10b[] = {
    {1, 5420, "Simplex", "NONE", 0},
    {3, 5422, "Duplex Flip Short", "HORIZONTAL", 1},
    {2, 5421, "Duplex Flip Long", "VERTICAL", 2},
    {0, 0, nullptr, nullptr, 0},
};

// Covers two of the Windows TrueType options. A dmTTOption of 1 or 4 has no row and is read as
// 5053.
const MsValueRow kTrueTypeOption11[] = {
    {3, 5053, "Substitute Device Font", nullptr, 0},
    {2, 5051, "Download Soft Font", nullptr, 1},
    {0, 0, nullptr, nullptr, 0},
};

// The first row makes ICM by device the default, ahead of the disabled state.
const MsValueRow kIcmMethod15[] = {
    {4, 5073, "ICM by Device", nullptr, 3},
    {1, 5070, "ICM Disabled", nullptr, 0},
    {2, 5071, "ICM by Host System", nullptr, 1},
    {3, 5072, "ICM by Print Driver", nullptr, 2},
    {0, 0, nullptr, nullptr, 0},
};

// A dmICMIntent of 0 has no row and is read as the first one, 5092.
const MsValueRow kIcmIntent16[] = {
    {2, 5092, "Constrast (Pictures)", nullptr, 1},
    {1, 5093, "Saturate (Graphics)", nullptr, 0},
    {4, 5090, "Abs Colorimetric (Proof)", nullptr, 2},
    {3, 5091, "Colorimetric (Match)", nullptr, 3},
    {0, 0, nullptr, nullptr, 0},
};

// N-up and booklet share the core driver's keyword feature "%PagePerSheet", so each table must
// list all seven of its keywords. Here "Booklet" translates to 7240, the same as "1". In the other
// direction 7240 stops at the first row and gives "1", never "Booklet".
const MsValueRow kNup19[] = {
    {0, 7240, "1-Up", "1", 0},
    {1, 7241, "2-Up", "2", 1},
    {2, 7242, "4-Up", "4", 2},
    {3, 7243, "6-Up", "6", 3},
    {4, 7244, "9-Up", "9", 4},
    {5, 7245, "16-Up", "16", 5},
    {0, 7240, "1-Up (But Booklet)", "Booklet", 6},
    {0, 0, nullptr, nullptr, 0},
};

// The counterpart of the N-up table over the same keywords: "4" means 7242 there and 5110 here.
// Translating 5110 back to a keyword gives "1", so it does not preserve an N-up choice; only 5111
// gives "Booklet".
const MsValueRow kBooklet20[] = {
    {0, 5110, "Booklet Off", "1", 0},
    {0, 5110, "Booklet Off (But 2-Up)", "2", 1},
    {0, 5110, "Booklet Off (But 4-Up)", "4", 2},
    {0, 5110, "Booklet Off (But 6-Up)", "6", 3},
    {0, 5110, "Booklet Off (But 9-Up)", "9", 4},
    {0, 5110, "Booklet Off (But 16-Up)", "16", 5},
    {1, 5111, "Booklet On", "Booklet", 6},
    {0, 0, nullptr, nullptr, 0},
};

// The value numbers differ from those of the orientation and booklet tables, as they identify a
// value in the data model and not only within one feature.
const MsValueRow kPageOrder21[] = {
    {0, 5120, "Normal", "FrontToBack", 0},
    {1, 5121, "Reverse", "BackToFront", 1},
    {0, 0, nullptr, nullptr, 0},
};

// The searches cast lMsValue to DWORD, so -1 is compared as 0xFFFFFFFF. A value widened with its
// sign matches the last choice, while 0x0000FFFF would not.
const MsValueRow kQualityMacro22[] = {
    {1, 5131, "Normal", nullptr, 0},
    {2, 5132, "Draft", nullptr, 0},
    {0, 5130, "Best", nullptr, 0},
    {-1, 5133, "Custom", nullptr, 0},
    {0, 0, nullptr, nullptr, 0},
};

// Off comes first and is thus the default. The keyword is the text "False" or "True", not the
// devmode value.
const MsValueRow kAdvancedPrinting23[] = {
    {0, 5150, "Off", "False", 1},
    {1, 5151, "On", "True", 0},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kOutputFormat24[] = {
    {0, 5160, "Speed", "Speed", 0},
    {1, 5161, "Portability", "Portability", 1},
    {2, 5162, "EPS", "EPS", 2},
    {3, 5163, "Archive", "Archive", 3},
    {0, 0, nullptr, nullptr, 0},
};

// Listed from the highest level down, which makes level 3 the default and the answer for an
// unlisted level.
const MsValueRow kLanguageLevel25[] = {
    {3, 5172, "Level 3", "3", 3},
    {2, 5171, "Level 2", "2", 2},
    {1, 5170, "Level 1", "1", 1},
    {0, 0, nullptr, nullptr, 0},
};

// Here On comes first, so the default is 5181, the opposite of the other True/False tables for
// mirroring and negative output.
const MsValueRow kErrorHandler26[] = {
    {1, 5181, "On", "True", 0},
    {0, 5180, "Off", "False", 1},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kMirroredImage27[] = {
    {0, 5190, "Off", "False", 1},
    {1, 5191, "On", "True", 0},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kNegativeImage28[] = {
    {0, 5200, "Off", "False", 1},
    {1, 5201, "On", "True", 0},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kTrueTypeDownload29[] = {
    {0, 5210, "Automatic", "Automatic", 0},
    {1, 5211, "Outline", "Outline", 1},
    {2, 5212, "Bitmap", "Bitmap", 2},
    {3, 5213, "Native TrueType", "NativeTrueType", 3},
    {0, 0, nullptr, nullptr, 0},
};

// The keywords run against the names: "On" is "False" (text as graphics off).
const MsValueRow kPrintOptimization30[] = {
    {1, 5221, "On", "False", 0},
    {0, 5220, "Off", "True", 1},
    {0, 0, nullptr, nullptr, 0},
};

// Value numbers run against the devmode values: 0 is 5231 and 1 is 5230. They have to be looked up
// and cannot be computed from a base number.
const MsValueRow kGraphicsMode31[] = {
    {0, 5231, "Vector", "HPGL2MODE", 0},
    {1, 5230, "Raster", "RASTERMODE", 1},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kUniTrueTypeDownload32[] = {
    {0, 5250, "TrueType", "TTF_DOWNLOAD_AS_TRUETYPE", 0},
    {1, 5251, "Bitmap", "TTF_DOWNLOAD_AS_BITMAP", 1},
    {2, 5252, "None-Print As Graphics", "TTF_DOWNLOAD_NONE", 2},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kHalftone33[] = {
    {0, 5240, "Greyscale HT Normal", "QLV_NORMAL_HT", 0},
    {1, 5241, "Greyscale HT Hi-Contrast", "QLV_HIGH_CONTRAST_HT", 1},
    {2, 5242, "Greyscale HT Hi-Brightness", "QLV_HIGH_BRIGHT_HT", 2},
    {0, 0, nullptr, nullptr, 0},
};

// Uses the value numbers of the public color mode, but other devmode values: color is 1 here and 2
// there, monochrome 0 here and 1 there. Only the value numbers can be carried from one feature to
// the other. Devmode value 0 reads as 5971, while the keyword "CustomMono" does reach 5972.
const MsValueRow kColorPrintingMode34[] = {
    {1, 5970, "Color", "24bpp", 1},
    {0, 5971, "Monochrome", "Mono", 0},
    {0, 5972, "CustomMono", "CustomMono", 1},
    {0, 0, nullptr, nullptr, 0},
};

const MsValueRow kEdgeToEdge35[] = {
    {0, 5260, "Edge To Edge Off", "EDGE_TO_EDGE_OFF", 0},
    {1, 5261, "Edge To Edge On", "EDGE_TO_EDGE_ON", 1},
    {0, 0, nullptr, nullptr, 0},
};

// Lets one table column hold either a numeric id or a pointer to a wide name. ULONG_PTR is wide
// enough for a pointer, and a string literal lives as long as the program, so the stored address
// stays valid.
ULONG_PTR MacroName(const WCHAR* name) { return reinterpret_cast<ULONG_PTR>(name); }

}  // namespace

// A feature may have several rows with different masks, as orientation does because the 0x200 row
// spells its keyword "%Orientation". FindFeatureRow returns the first row that was taken, so the
// order among such rows matters. The two color mode rows differ only in one mask bit, 0x800
// against 0x1000, and in the DMPUB column. The value table pointer is null throughout and is
// filled in on the copies. A feature id of 0 ends the table.
const MsFeatureRow g_aMsFeatureTable[] = {
    {0x2C0, true, FEAT_MS_ADV_PRINTING_FEATURES, "FEAT_MS_ADV_PRINTING_FEATURES", false, "%MetafileSpooling",
     DMPUB_NONE, 419, 0, nullptr},
    {ALL_PDLS, false, FEAT_MS_INTERNAL_SIDES_IMAGED, "FEAT_MS_INTERNAL_SIDES_IMAGED", true, "Duplex", DMPUB_DUPLEX, 0,
     0, nullptr},
    {0x2C0, false, FEAT_MS_INTERNAL_NUP, "FEAT_MS_INTERNAL_NUP", false, "%PagePerSheet", DMPUB_NUP, 0, 0, nullptr},
    {0x2C0, false, FEAT_MS_INTERNAL_BOOKLET, "FEAT_MS_INTERNAL_BOOKLET", false, "%PagePerSheet", DMPUB_NUP, 0, 0,
     nullptr},
    {0x2C0, true, FEAT_MS_PAGE_ORDER, "FEAT_MS_PAGE_ORDER", false, "%PageOrder", DMPUB_PAGEORDER, 0, 0, nullptr},
    {0xC0, true, FEAT_MS_ORIENTATION, "FEAT_MS_ORIENTATION", true, "Orientation", DMPUB_ORIENTATION, 0, 0, nullptr},
    {0x200, true, FEAT_MS_ORIENTATION, "FEAT_MS_ORIENTATION", true, "%Orientation", DMPUB_ORIENTATION, 0, 0, nullptr},
    {0x400, true, FEAT_MS_ORIENTATION, "FEAT_MS_ORIENTATION", true, "Orientation", DMPUB_ORIENTATION, 0, 0, nullptr},
    {0x80000, true, FEAT_MS_ORIENTATION, "FEAT_MS_ORIENTATION", true, "Orientation", DMPUB_ORIENTATION, 0, 0,
     nullptr},
    {0x200, true, FEAT_MS_PS_OUTPUT_FORMAT, "FEAT_MS_PS_OUTPUT_FORMAT", false, "%OutputFormat", DMPUB_NONE, 454, 0,
     nullptr},
    {0x200, true, FEAT_MS_PS_MIRRORED_IMAGE, "FEAT_MS_PS_MIRRORED_IMAGE", false, "%Mirroring", DMPUB_NONE, 423, 0,
     nullptr},
    {0x1200, true, FEAT_MS_PS_NEGATIVE_IMAGE, "FEAT_MS_PS_NEGATIVE_IMAGE", false, "%Negative", DMPUB_NONE, 424, 0,
     nullptr},
    {0x200, true, FEAT_MS_PS_LANGUAGE_LEVEL, "FEAT_MS_PS_LANGUAGE_LEVEL", false, "%OutputPSLevel", DMPUB_NONE, 471, 0,
     nullptr},
    {0x200, true, FEAT_MS_PS_SEND_ERROR_HANDLER, "FEAT_MS_PS_SEND_ERROR_HANDLER", false, "%PSErrorHandler",
     DMPUB_NONE, 450, 0, nullptr},
    {0x200, true, FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION, "FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION", false,
     "%TTDownloadFormat", DMPUB_NONE, 459, 0, nullptr},
    {0xC0, true, FEAT_MS_UNI_PRINT_OPTIMIZATION, "FEAT_MS_UNI_PRINT_OPTIMIZATION", false, "%TextAsGraphics",
     DMPUB_NONE, 431, 0, nullptr},
    {0x2C0, true, FEAT_MS_TRUE_TYPE_OPTION, "FEAT_MS_TRUE_TYPE_OPTION", true, nullptr, DMPUB_TTOPTION, 0, 0, nullptr},
    {ALL_PDLS, true, FEAT_MS_RESOLUTION, "FEAT_MS_RESOLUTION", true, "Resolution", DMPUB_PRINTQUALITY, 0, 0, nullptr},
    {ALL_PDLS, true, FEAT_MS_COPIES, "FEAT_MS_COPIES", true, nullptr, DMPUB_COPIES_COLLATE, 0, 0, nullptr},
    {ALL_PDLS, true, FEAT_MS_COLLATION, "FEAT_MS_COLLATION", true, nullptr, DMPUB_COPIES_COLLATE, 0, 0, nullptr},
    {0x200, true, FEAT_MS_SCALE, "FEAT_MS_SCALE", true, nullptr, DMPUB_SCALE, 0, 0, nullptr},
    {0x80FC0, true, FEAT_MS_COLOR_MODE, "FEAT_MS_COLOR_MODE", true, nullptr, DMPUB_COLOR, 0, 0, nullptr},
    {0x817C0, true, FEAT_MS_COLOR_MODE, "FEAT_MS_COLOR_MODE", true, nullptr, DMPUB_NONE, 0, 0, nullptr},
    {0x80FC0, true, FEAT_MS_ICM_METHOD, "FEAT_MS_ICM_METHOD", true, nullptr, DMPUB_ICMMETHOD, 0, 0, nullptr},
    {0x80FC0, true, FEAT_MS_ICM_INTENT, "FEAT_MS_ICM_INTENT", true, nullptr, DMPUB_ICMINTENT, 0, 0, nullptr},
    {ALL_PDLS, false, FEAT_MS_INTERNAL_PAPER_SIZE, "FEAT_MS_INTERNAL_PAPER_SIZE", true, nullptr, DMPUB_NONE, 0, 0,
     nullptr},
    {ALL_PDLS, false, FEAT_MS_INTERNAL_PAPER_WIDTH, "FEAT_MS_INTERNAL_PAPER_WIDTH", true, nullptr, DMPUB_NONE, 0, 0,
     nullptr},
    {ALL_PDLS, false, FEAT_MS_INTERNAL_PAPER_LENGTH, "FEAT_MS_INTERNAL_PAPER_LENGTH", true, nullptr, DMPUB_NONE, 0, 0,
     nullptr},
    {ALL_PDLS, false, FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, "FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE", true, nullptr,
     DMPUB_NONE, 0, 0, nullptr},
    {ALL_PDLS, false, FEAT_MS_INTERNAL_MEDIA_TYPE, "FEAT_MS_INTERNAL_MEDIA_TYPE", true, nullptr, DMPUB_NONE, 0, 0,
     nullptr},
    {0, false, FEAT_MS_INTERNAL_DITHER_TYPE, "FEAT_MS_INTERNAL_DITHER_TYPE", true, nullptr, DMPUB_NONE, 0, 0,
     nullptr},
    {0, false, FEAT_MS_INTERNAL_UNI_QUALITY_MACRO, "FEAT_MS_INTERNAL_UNI_QUALITY_MACRO", false, nullptr, DMPUB_NONE,
     0, 0, nullptr},
    {0x80, true, FEAT_MS_UNI_GRAPHICS_MODE, "FEAT_MS_UNI_GRAPHICS_MODE", false, "GraphicsMode", DMPUB_NONE, 11114, 0,
     nullptr},
    {0xC0, true, FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION, "FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION", false,
     "QlvTrueTypeFontDlOption", DMPUB_NONE, MacroName(u"QLV_GPD_TT_DOWNLOAD_OPT"), 0, nullptr},
    {0xC0, false, FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, "FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE", false, "QlvEdgeToEdge",
     DMPUB_NONE, MacroName(u"QLV_GPD_EDGE_TO_EDGE"), 0, nullptr},
    {0xC0, true, FEAT_MS_UNI_HALFTONE, "FEAT_MS_UNI_HALFTONE", false, "QlvHalftone", DMPUB_NONE, 11110, 0, nullptr},
    {0x8C0, false, FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, "FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE", false,
     "ColorMode", DMPUB_NONE, 11106, 0, nullptr},
    {0, false, 0, nullptr, false, nullptr, 0, 0, 0, nullptr},
};

// The extra row is the end row. Adding or removing a feature without changing
// MS_FEATURE_TABLE_ROWS stops the build here.
static_assert(sizeof(g_aMsFeatureTable) / sizeof(g_aMsFeatureTable[0]) == MS_FEATURE_TABLE_ROWS + 1);

// Hands out pointers to static tables, which callers may keep but must not free. A new id needs a
// case here and a use in InitializeVectorOfFeatures.
const MsValueRow* GetMsValueTable(MsValueTableId id) {
  switch (id) {
    case MsValueTableId::Orientation3a: return kOrientation3a;
    case MsValueTableId::Orientation3b: return kOrientation3b;
    case MsValueTableId::Collation6: return kCollation6;
    case MsValueTableId::Resolution8a: return kResolution8a;
    case MsValueTableId::Resolution8b: return kResolution8b.data();
    case MsValueTableId::Resolution8c: return kResolution8c.data();
    case MsValueTableId::Resolution8d: return kResolution8d.data();
    case MsValueTableId::ColorMode9: return kColorMode9;
    case MsValueTableId::Duplex10a: return kDuplex10a;
    case MsValueTableId::Duplex10b: return kDuplex10b;
    case MsValueTableId::TrueTypeOption11: return kTrueTypeOption11;
    case MsValueTableId::IcmMethod15: return kIcmMethod15;
    case MsValueTableId::IcmIntent16: return kIcmIntent16;
    case MsValueTableId::Nup19: return kNup19;
    case MsValueTableId::Booklet20: return kBooklet20;
    case MsValueTableId::PageOrder21: return kPageOrder21;
    case MsValueTableId::QualityMacro22: return kQualityMacro22;
    case MsValueTableId::AdvancedPrinting23: return kAdvancedPrinting23;
    case MsValueTableId::OutputFormat24: return kOutputFormat24;
    case MsValueTableId::LanguageLevel25: return kLanguageLevel25;
    case MsValueTableId::ErrorHandler26: return kErrorHandler26;
    case MsValueTableId::MirroredImage27: return kMirroredImage27;
    case MsValueTableId::NegativeImage28: return kNegativeImage28;
    case MsValueTableId::TrueTypeDownload29: return kTrueTypeDownload29;
    case MsValueTableId::PrintOptimization30: return kPrintOptimization30;
    case MsValueTableId::GraphicsMode31: return kGraphicsMode31;
    case MsValueTableId::UniTrueTypeDownload32: return kUniTrueTypeDownload32;
    case MsValueTableId::Halftone33: return kHalftone33;
    case MsValueTableId::ColorPrintingMode34: return kColorPrintingMode34;
    case MsValueTableId::EdgeToEdge35: return kEdgeToEdge35;
  }
  // Reached only for an id without a case. A feature given this null would be treated as an
  // integer feature.
  return nullptr;
}

// Pairs a feature with its offset, ended by feature 0. The lists are specific to the driver
// variant: read with the monochrome PCL5 list, the color printing mode at 10 would be taken for
// the halftone, which sits at 12 here.
const MsPrivateDmOffset g_aMsOffsetsPcl5Color[] = {
    {FEAT_MS_UNI_GRAPHICS_MODE, 4},
    {FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION, 6},
    {FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, 8},
    {FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, 10},
    {FEAT_MS_UNI_HALFTONE, 12},
    {0, 0},
};

// Without the color printing mode the halftone moves up from 12 to 10; the first three offsets are
// the same as for color.
const MsPrivateDmOffset g_aMsOffsetsPcl5[] = {
    {FEAT_MS_UNI_GRAPHICS_MODE, 4},
    {FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION, 6},
    {FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, 8},
    {FEAT_MS_UNI_HALFTONE, 10},
    {0, 0},
};

// The PCL6 lists have no graphics mode, so each remaining feature lies 2 lower than in the
// matching PCL5 list.
const MsPrivateDmOffset g_aMsOffsetsPcl6Color[] = {
    {FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION, 4},
    {FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, 6},
    {FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, 8},
    {FEAT_MS_UNI_HALFTONE, 10},
    {0, 0},
};

// Lacks both the graphics mode and the color printing mode, which puts the halftone at 8, the
// offset of the color printing mode in the PCL6 color list.
const MsPrivateDmOffset g_aMsOffsetsPcl6[] = {
    {FEAT_MS_UNI_TRUE_TYPE_DOWNLOAD_OPTION, 4},
    {FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, 6},
    {FEAT_MS_UNI_HALFTONE, 8},
    {0, 0},
};
