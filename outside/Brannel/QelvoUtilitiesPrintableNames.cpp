// Printable names of DeviceCapabilities indices and registry hives.
#include "outside/Brannel/QelvoUtilitiesPrinting.h"

namespace QelvoUtilities {

namespace {

struct IndexName {
  WORD index;
  const WCHAR* name;
};

// Searched before the private range is tested, so a named index inside that range keeps its name.
// 0xF001 is 61441, below the range, and would be reported as unknown without its entry.
constexpr IndexName kCapabilityNames[] = {
    {1, u"DC_FIELDS"},
    {2, u"DC_PAPERS"},
    {3, u"DC_PAPERSIZE"},
    {4, u"DC_MINEXTENT"},
    {5, u"DC_MAXEXTENT"},
    {6, u"DC_BINS"},
    {7, u"DC_DUPLEX"},
    {8, u"DC_SIZE"},
    {9, u"DC_EXTRA"},
    {10, u"DC_VERSION"},
    {11, u"DC_DRIVER"},
    {12, u"DC_BINNAMES"},
    {13, u"DC_ENUMRESOLUTIONS"},
    {14, u"DC_FILEDEPENDENCIES"},
    {15, u"DC_TRUETYPE"},
    {16, u"DC_PAPERNAMES"},
    {17, u"DC_ORIENTATION"},
    {18, u"DC_COPIES"},
    {19, u"DC_BINADJUST"},
    {20, u"DC_EMF_COMPLIANT"},
    {21, u"DC_DATATYPE_PRODUCED"},
    {22, u"DC_COLLATE"},
    {23, u"DC_MANUFACTURER"},
    {24, u"DC_MODEL"},
    {25, u"DC_PERSONALITY"},
    {26, u"DC_PRINTRATE"},
    {27, u"DC_PRINTRATEUNIT"},
    {28, u"DC_PRINTERMEM"},
    {29, u"DC_MEDIAREADY"},
    {30, u"DC_STAPLE"},
    {31, u"DC_PRINTRATEPPM"},
    {32, u"DC_COLORDEVICE"},
    {33, u"DC_NUP"},
    {34, u"DC_MEDIATYPENAMES"},
    {35, u"DC_MEDIATYPES"},
    {65510, u"QLV_DC_BIND_FOLD_OPTIONS_DATA"},
    {65511, u"QLV_DC_HOLE_PUNCH_OPTIONS_DATA"},
    {65512, u"QLV_DC_STAPLING_OPTIONS_DATA"},
    {65513, u"QLV_DC_PRINT_QUALITY_LEVEL_DATA"},
    {65514, u"QLV_DC_MEDIACOLORDATA"},
    {65525, u"QLV_DC_PAPER_DATABASE"},
    {65527, u"QLV_DC_ENUMRESOLUTIONS"},
    {0xF001, u"QLV_DC_MOST_COMMON_CAPABILITIES"},
};

// The private indices of the system that have no name of their own.
constexpr WORD kFirstPrivateIndex = 65510;
// Inclusive, like the first index: 65533 still gets a private name, 65534 does not.
constexpr WORD kLastPrivateIndex = 65533;

}  // namespace

// Tries the table, then the private range, then a fallback that keeps the number. So 7 gives
// "DC_DUPLEX", 65526 gives "QLV_DC_65526" and 36 gives "Unknown DeviceCapability (36)".
CQString DeviceCapabilitiesString(WORD wCapability) {
  for (const IndexName& entry : kCapabilityNames) {
    if (entry.index == wCapability) return CQString(entry.name);
  }
  CQString name;
  if (wCapability >= kFirstPrivateIndex && wCapability <= kLastPrivateIndex) {
    name.Format(u"QLV_DC_%u", static_cast<unsigned>(wCapability));
  } else {
    name.Format(u"Unknown DeviceCapability (%u)", static_cast<unsigned>(wCapability));
  }
  return name;
}

// The results do not share one form: 3 gives a hive with a subkey path, 12 a hive alone and 20 a
// name without a hive. Treat them as text for display, not as paths to open.
CQString HkeyString(int hive) {
  switch (hive) {
    case 3:
      return CQString(u"HKLM\\Software\\Qelvo");
    case 12:
      return CQString(u"HKEY_LOCAL_MACHINE");
    case 20:
      return CQString(u"PrinterCapabilityCaches");
    // An unlisted number stays visible in the text, with its sign: -1 gives "Hive -1".
    default: {
      CQString name;
      name.Format(u"Hive %d", hive);
      return name;
    }
  }
}

}  // namespace QelvoUtilities
