/*
 * Keeps one compile-time table of paper and envelope sizes and serves it in two forms: as
 * page-size dictionary entries and as names in the NameRegistry. The entry list is built on the
 * first request and then handed out by reference, while the names are registered by a separate
 * call that does its work once. Neither function calls the other, so whoever needs the names must
 * ask for the registration itself. Both walk the same rows, so a row added to the table reaches
 * both.
 */
#include "outside/Coldra/detail/StandardPageSizes.h"

#include <mutex>

#include "outside/Coldra/detail/NameRegistry.h"
#include "platform/ProcessLifetime.h"

namespace coldra::detail {

namespace {

// One row of the table. value identifies the size both in the dictionary and in the name registry,
// so no two rows may share it.
struct StandardSize {
  int value;
  const char16_t* name;
  PageSizeTypeEnum type;
  double width;
  double length;
  bool inches;  // else millimetres
  int msId;
  const char16_t* formName;
  const char16_t* adobeName;
  const char16_t* mediaSizeName;
};

// Sizes are exact in their own unit (inches or millimetres).
constexpr StandardSize STANDARD_SIZES[] = {
    {6430, u"letter", PAGE_SIZE_TYPE_STANDARD, 8.5, 11, true, 1, u"Letter", u"Letter", u"NorthAmericaLetter"},
    {6436, u"a4", PAGE_SIZE_TYPE_STANDARD, 210, 297, false, 9, u"A4", u"A4", u"ISOA4"},
    {6431, u"legal", PAGE_SIZE_TYPE_STANDARD, 8.5, 14, true, 5, u"Legal", u"Legal", u"NorthAmericaLegal"},
    {6432, u"executive", PAGE_SIZE_TYPE_STANDARD, 7.25, 10.5, true, 7, u"Executive", u"Executive",
     u"NorthAmericaExecutive"},
    {6433, u"statement", PAGE_SIZE_TYPE_STANDARD, 5.5, 8.5, true, 6, u"Statement", u"Statement",
     u"NorthAmericaStatement"},
    {6434, u"tabloid", PAGE_SIZE_TYPE_STANDARD, 11, 17, true, 3, u"Tabloid", u"Tabloid", u"NorthAmericaTabloid"},
    {6435, u"ledger", PAGE_SIZE_TYPE_STANDARD, 11, 17, true, 4, u"Ledger", u"Ledger", u""},
    {6437, u"a3", PAGE_SIZE_TYPE_STANDARD, 297, 420, false, 8, u"A3", u"A3", u"ISOA3"},
    {6438, u"a5", PAGE_SIZE_TYPE_STANDARD, 148, 210, false, 11, u"A5", u"A5", u"ISOA5"},
    {6439, u"a6", PAGE_SIZE_TYPE_STANDARD, 105, 148, false, 70, u"A6", u"A6", u"ISOA6"},
    {6440, u"jis-b4", PAGE_SIZE_TYPE_STANDARD, 257, 364, false, 12, u"B4 (JIS)", u"B4", u"JISB4"},
    {6441, u"jis-b5", PAGE_SIZE_TYPE_STANDARD, 182, 257, false, 13, u"B5 (JIS)", u"B5", u"JISB5"},
    {6450, u"envelope-10", PAGE_SIZE_TYPE_ENVELOPE, 4.125, 9.5, true, 20, u"Envelope #10", u"Env10",
     u"NorthAmericaNumber10Envelope"},
    {6451, u"envelope-9", PAGE_SIZE_TYPE_ENVELOPE, 3.875, 8.875, true, 19, u"Envelope #9", u"Env9",
     u"NorthAmericaNumber9Envelope"},
    {6452, u"envelope-monarch", PAGE_SIZE_TYPE_ENVELOPE, 3.875, 7.5, true, 37, u"Envelope Monarch", u"EnvMonarch",
     u"NorthAmericaMonarchEnvelope"},
    {6453, u"envelope-dl", PAGE_SIZE_TYPE_ENVELOPE, 110, 220, false, 27, u"Envelope DL", u"EnvDL", u"ISODLEnvelope"},
    {6454, u"envelope-c4", PAGE_SIZE_TYPE_ENVELOPE, 229, 324, false, 30, u"Envelope C4", u"EnvC4", u"ISOC4Envelope"},
    {6455, u"envelope-c5", PAGE_SIZE_TYPE_ENVELOPE, 162, 229, false, 28, u"Envelope C5", u"EnvC5", u"ISOC5Envelope"},
    {6456, u"envelope-c6", PAGE_SIZE_TYPE_ENVELOPE, 114, 162, false, 31, u"Envelope C6", u"EnvC6", u"ISOC6Envelope"},
    {6457, u"envelope-b5", PAGE_SIZE_TYPE_ENVELOPE, 176, 250, false, 34, u"Envelope B5", u"EnvISOB5",
     u"ISOB5Envelope"},
};

}  // namespace

const std::vector<PageSizeDictionaryEntry>& StandardPageSizes() {
  // Initialisation of the static runs once even when threads race here. Only a pointer is static,
  // so leaving the process does not destroy the vector through it.
  static const std::vector<PageSizeDictionaryEntry>* sizes = [] {
    auto* entries = KeepForProcess(new std::vector<PageSizeDictionaryEntry>());
    for (const StandardSize& size : STANDARD_SIZES) {
      // One flag sets the unit of both sides, and the display units below follow it. No figure is
      // converted: Letter stays 8.5 by 11 inches, A4 210 by 297 millimetres.
      const int unit = size.inches ? Dimension::UNITS_INCHES : Dimension::UNITS_MILLIMETERS;
      entries->emplace_back(ValueId(size.value), size.type, Dimension(size.width, unit), Dimension(size.length, unit),
                            ValueId(size.inches ? VAL_UNITS_ENGLISH : VAL_UNITS_METRIC), size.msId,
                            CQString(size.formName), CQString(size.adobeName), CQString(size.formName),
                            CQString(size.mediaSizeName));
    }
    return entries;
  }();
  return *sizes;
}

void RegisterStandardPageSizeNames() {
  static std::once_flag once;
  // Threads that arrive during the first registration wait until it has finished, so the names are
  // there for each caller on return.
  std::call_once(once, [] {
    for (const StandardSize& size : STANDARD_SIZES)
      NameRegistry::Instance().RegisterValue(size.value, size.name, size.formName);
  });
}

}  // namespace coldra::detail
