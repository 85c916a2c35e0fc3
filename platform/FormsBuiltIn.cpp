// The standard forms, in the order of the Windows paper numbers.
#include "platform/Forms.h"
#include "platform/FormsDatabase.h"

namespace platform {
namespace {

// One row of the table below: a name and the sheet's width and height in thousandths of a
// millimetre. It holds only a literal pointer and numbers, so the table can be a compile-time
// constant, and BuiltInForms turns the rows into FormRecord values. Width comes first and may be
// the larger one, as in Ledger with 431800 by 279400.
struct StandardForm {
  const char16_t* name;
  LONG width;
  LONG height;
};

// Sizes in thousandths of a millimetre from thousandths of an inch or from
// millimetres.
constexpr LONG Mils(LONG thousandthsOfInch) { return thousandthsOfInch * 254 / 10; }
// Whole millimetres convert exactly: 210 gives 210000.
constexpr LONG Mm(LONG millimetres) { return millimetres * 1000; }

// The position carries the meaning: the row at index i is paper number i + 1, so A4 at index 8 is
// 9. Inserting, removing or sorting rows would renumber those behind. Mils multiplies before it
// divides: 8500 * 254 / 10 is 215900, whereas 254 / 10 taken first would truncate to 25 and give
// 212500. Each inch size here is a multiple of 5, so the division leaves no remainder. Names must
// differ as NamesEqual compares them, since ParseForms refuses a file with two equal names. Sizes
// may repeat: Letter, Letter Small and Note share one, so a size does not identify a form.
constexpr StandardForm kStandardForms[] = {
    {u"Letter", Mils(8500), Mils(11000)},
    {u"Letter Small", Mils(8500), Mils(11000)},
    {u"Tabloid", Mils(11000), Mils(17000)},
    {u"Ledger", Mils(17000), Mils(11000)},
    {u"Legal", Mils(8500), Mils(14000)},
    {u"Statement", Mils(5500), Mils(8500)},
    {u"Executive", Mils(7250), Mils(10500)},
    {u"A3", Mm(297), Mm(420)},
    {u"A4", Mm(210), Mm(297)},
    {u"A4 Small", Mm(210), Mm(297)},
    {u"A5", Mm(148), Mm(210)},
    {u"B4 (JIS)", Mm(257), Mm(364)},
    {u"B5 (JIS)", Mm(182), Mm(257)},
    {u"Folio", Mils(8500), Mils(13000)},
    {u"Quarto", Mm(215), Mm(275)},
    {u"10x14", Mils(10000), Mils(14000)},
    {u"11x17", Mils(11000), Mils(17000)},
    {u"Note", Mils(8500), Mils(11000)},
    {u"Envelope #9", Mils(3875), Mils(8875)},
    {u"Envelope #10", Mils(4125), Mils(9500)},
    {u"Envelope #11", Mils(4500), Mils(10375)},
    {u"Envelope #12", Mils(4750), Mils(11000)},
    {u"Envelope #14", Mils(5000), Mils(11500)},
    {u"C size sheet", Mils(17000), Mils(22000)},
    {u"D size sheet", Mils(22000), Mils(34000)},
    {u"E size sheet", Mils(34000), Mils(44000)},
    {u"Envelope DL", Mm(110), Mm(220)},
    {u"Envelope C5", Mm(162), Mm(229)},
    {u"Envelope C3", Mm(324), Mm(458)},
    {u"Envelope C4", Mm(229), Mm(324)},
    {u"Envelope C6", Mm(114), Mm(162)},
    {u"Envelope C65", Mm(114), Mm(229)},
    {u"Envelope B4", Mm(250), Mm(353)},
    {u"Envelope B5", Mm(176), Mm(250)},
    {u"Envelope B6", Mm(176), Mm(125)},
    {u"Envelope", Mm(110), Mm(230)},
    {u"Envelope Monarch", Mils(3875), Mils(7500)},
    {u"6 3/4 Envelope", Mils(3625), Mils(6500)},
    {u"US Std Fanfold", Mils(14875), Mils(11000)},
    {u"German Std Fanfold", Mils(8500), Mils(12000)},
    {u"German Legal Fanfold", Mils(8500), Mils(13000)},
    {u"B4 (ISO)", Mm(250), Mm(353)},
    {u"Japanese Postcard", Mm(100), Mm(148)},
    {u"9x11", Mils(9000), Mils(11000)},
    {u"10x11", Mils(10000), Mils(11000)},
    {u"15x11", Mils(15000), Mils(11000)},
    {u"Envelope Invite", Mm(220), Mm(220)},
    // Paper numbers 48 and 49 are reserved; the placeholders keep every
    // later form at its paper number.
    {u"Reserved48", 0, 0},
    {u"Reserved49", 0, 0},
    {u"Letter Extra", Mils(9500), Mils(12000)},
    {u"Legal Extra", Mils(9500), Mils(15000)},
    {u"Tabloid Extra", Mils(11690), Mils(18000)},
    {u"A4 Extra", Mils(9270), Mils(12690)},
    {u"Letter Transverse", Mils(8500), Mils(11000)},
    {u"A4 Transverse", Mm(210), Mm(297)},
    {u"Letter Extra Transverse", Mils(9500), Mils(12000)},
    {u"Super A", Mm(227), Mm(356)},
    {u"Super B", Mm(305), Mm(487)},
    {u"Letter Plus", Mils(8500), Mils(12690)},
    {u"A4 Plus", Mm(210), Mm(330)},
    {u"A5 Transverse", Mm(148), Mm(210)},
    {u"B5 (JIS) Transverse", Mm(182), Mm(257)},
    {u"A3 Extra", Mm(322), Mm(445)},
    {u"A5 Extra", Mm(174), Mm(235)},
    {u"B5 (ISO) Extra", Mm(201), Mm(276)},
    {u"A2", Mm(420), Mm(594)},
    {u"A3 Transverse", Mm(297), Mm(420)},
    {u"A3 Extra Transverse", Mm(322), Mm(445)},
    {u"Japanese Double Postcard", Mm(200), Mm(148)},
    {u"A6", Mm(105), Mm(148)},
    {u"Japanese Envelope Kaku #2", Mm(240), Mm(332)},
    {u"Japanese Envelope Kaku #3", Mm(216), Mm(277)},
    {u"Japanese Envelope Chou #3", Mm(120), Mm(235)},
    {u"Japanese Envelope Chou #4", Mm(90), Mm(205)},
    {u"Letter Rotated", Mils(11000), Mils(8500)},
    {u"A3 Rotated", Mm(420), Mm(297)},
    {u"A4 Rotated", Mm(297), Mm(210)},
    {u"A5 Rotated", Mm(210), Mm(148)},
    {u"B4 (JIS) Rotated", Mm(364), Mm(257)},
    {u"B5 (JIS) Rotated", Mm(257), Mm(182)},
    {u"Japanese Postcard Rotated", Mm(148), Mm(100)},
    {u"Double Japan Postcard Rotated", Mm(148), Mm(200)},
    {u"A6 Rotated", Mm(148), Mm(105)},
    {u"Japan Envelope Kaku #2 Rotated", Mm(332), Mm(240)},
    {u"Japan Envelope Kaku #3 Rotated", Mm(277), Mm(216)},
    {u"Japan Envelope Chou #3 Rotated", Mm(235), Mm(120)},
    {u"Japan Envelope Chou #4 Rotated", Mm(205), Mm(90)},
    {u"B6 (JIS)", Mm(128), Mm(182)},
    {u"B6 (JIS) Rotated", Mm(182), Mm(128)},
    {u"12x11", Mils(12000), Mils(11000)},
    {u"Japan Envelope You #4", Mm(105), Mm(235)},
    {u"Japan Envelope You #4 Rotated", Mm(235), Mm(105)},
    {u"PRC 16K", Mm(146), Mm(215)},
    {u"PRC 32K", Mm(97), Mm(151)},
    {u"PRC 32K(Big)", Mm(97), Mm(151)},
    {u"PRC Envelope #1", Mm(102), Mm(165)},
    {u"PRC Envelope #2", Mm(102), Mm(176)},
    {u"PRC Envelope #3", Mm(125), Mm(176)},
    {u"PRC Envelope #4", Mm(110), Mm(208)},
    {u"PRC Envelope #5", Mm(110), Mm(220)},
    {u"PRC Envelope #6", Mm(120), Mm(230)},
    {u"PRC Envelope #7", Mm(160), Mm(230)},
    {u"PRC Envelope #8", Mm(120), Mm(309)},
    {u"PRC Envelope #9", Mm(229), Mm(324)},
    {u"PRC Envelope #10", Mm(324), Mm(458)},
    {u"PRC 16K Rotated", Mm(215), Mm(146)},
    {u"PRC 32K Rotated", Mm(151), Mm(97)},
    {u"PRC 32K(Big) Rotated", Mm(151), Mm(97)},
    {u"PRC Envelope #1 Rotated", Mm(165), Mm(102)},
    {u"PRC Envelope #2 Rotated", Mm(176), Mm(102)},
    {u"PRC Envelope #3 Rotated", Mm(176), Mm(125)},
    {u"PRC Envelope #4 Rotated", Mm(208), Mm(110)},
    {u"PRC Envelope #5 Rotated", Mm(220), Mm(110)},
    {u"PRC Envelope #6 Rotated", Mm(230), Mm(120)},
    {u"PRC Envelope #7 Rotated", Mm(230), Mm(160)},
    {u"PRC Envelope #8 Rotated", Mm(309), Mm(120)},
    {u"PRC Envelope #9 Rotated", Mm(324), Mm(229)},
    {u"PRC Envelope #10 Rotated", Mm(458), Mm(324)},
};

// Catches a row lost or added by mistake, at compile time. It checks the number of rows only, so
// two rows that trade places still compile and would swap their paper numbers.
static_assert(sizeof kStandardForms / sizeof kStandardForms[0] == 118, "one form per Windows paper number 1 to 118");

}  // namespace

// Answers a reference to one shared list that lasts until the program ends. It is const because
// every caller sees the same object; ReadFormsUnlocked assigns it to the caller's vector, which
// makes a copy that a change can edit without touching the standard set.
const std::vector<FormRecord>& BuiltInForms() {
  // Built on the first call and kept. The language makes the initialization of a local static run
  // once, even when several threads arrive together.
  static const std::vector<FormRecord> forms = [] {
    std::vector<FormRecord> list;
    for (const auto& form : kStandardForms) {
      // The imageable area is the whole sheet: Letter gets 0 0 215900 279400. The two reserved
      // rows get a size and area of zero, which CheckNewForm would refuse for a new form, but this
      // list does not pass through that check. The empty keyword means that FormatForms writes no
      // Keyword entry for these forms.
      list.push_back(FormRecord{form.name, FORM_BUILTIN, SIZEL{form.width, form.height},
                                RECTL{0, 0, form.width, form.height}, std::string()});
    }
    return list;
  }();
  return forms;
}

}  // namespace platform
