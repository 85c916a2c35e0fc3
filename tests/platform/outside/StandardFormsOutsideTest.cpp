// The spooler's predefined forms checked against sources outside this
// tree: the Windows paper numbers and form names as the public Windows
// documentation gives them (DMPAPER_*, FORM_*), the sizes of the PWG 5101.1
// media names (through the CUPS library's table) and those of libpaper's
// paperconf, where each has the paper. One table, one row per form.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Devmode.h"
#include "platform/Forms.h"
#include "platform/FormsDatabase.h"
#include "platform/TextConversion.h"

namespace {

// The tests walk this table and platform::BuiltInForms() with one shared index, so a row's place
// matters as much as its contents: the row at index i must describe the form at index i, and a row
// put in or taken out shifts all the later pairs. A row whose pwg and libpaper are both null still
// has its number, name and flags checked, but not its size.
struct FormRow {
  int number;            // DMPAPER_ value
  // Only labels the failure messages; it is not compared with the constant of that name.
  const char* dmpaper;   // its name in the Windows documentation
  // Held as UTF-8 and turned into UTF-16 for an exact comparison, so case, spaces and punctuation
  // count, as in "PRC 32K(Big)".
  const char* formName;  // the form's name in the Windows forms database
  // Names the upright paper even for rotated and transverse forms, since the sides are sorted
  // before they are compared: rows 9 and 77 both carry iso_a4_210x297mm.
  const char* pwg;       // the PWG 5101.1 name of the same paper, or null
  // Put between single quotes in a shell command, so it must not hold a single quote itself.
  const char* libpaper;  // libpaper's name of the same paper, or null
};

// PWG and libpaper names only where the paper is the same one (Windows'
// Quarto, Super B, A4 Plus and the PRC 32K Big have no equal there).
constexpr FormRow kForms[] = {
    {1, "DMPAPER_LETTER", "Letter", "na_letter_8.5x11in", "letter"},
    {2, "DMPAPER_LETTERSMALL", "Letter Small", "na_letter_8.5x11in", nullptr},
    {3, "DMPAPER_TABLOID", "Tabloid", "na_ledger_11x17in", "tabloid"},
    {4, "DMPAPER_LEDGER", "Ledger", "na_ledger_11x17in", "ledger"},
    {5, "DMPAPER_LEGAL", "Legal", "na_legal_8.5x14in", "legal"},
    {6, "DMPAPER_STATEMENT", "Statement", "na_invoice_5.5x8.5in", "statement"},
    {7, "DMPAPER_EXECUTIVE", "Executive", "na_executive_7.25x10.5in", "executive"},
    {8, "DMPAPER_A3", "A3", "iso_a3_297x420mm", "a3"},
    {9, "DMPAPER_A4", "A4", "iso_a4_210x297mm", "a4"},
    {10, "DMPAPER_A4SMALL", "A4 Small", "iso_a4_210x297mm", nullptr},
    {11, "DMPAPER_A5", "A5", "iso_a5_148x210mm", "a5"},
    {12, "DMPAPER_B4", "B4 (JIS)", "jis_b4_257x364mm", nullptr},
    {13, "DMPAPER_B5", "B5 (JIS)", "jis_b5_182x257mm", nullptr},
    {14, "DMPAPER_FOLIO", "Folio", "na_foolscap_8.5x13in", "folio"},
    {15, "DMPAPER_QUARTO", "Quarto", nullptr, "quarto"},
    {16, "DMPAPER_10X14", "10x14", "na_10x14_10x14in", "10x14"},
    {17, "DMPAPER_11X17", "11x17", "na_ledger_11x17in", "11x17"},
    {18, "DMPAPER_NOTE", "Note", "na_letter_8.5x11in", "note"},
    {19, "DMPAPER_ENV_9", "Envelope #9", "na_number-9_3.875x8.875in", nullptr},
    {20, "DMPAPER_ENV_10", "Envelope #10", "na_number-10_4.125x9.5in", "Comm10"},
    {21, "DMPAPER_ENV_11", "Envelope #11", "na_number-11_4.5x10.375in", nullptr},
    {22, "DMPAPER_ENV_12", "Envelope #12", "na_number-12_4.75x11in", nullptr},
    {23, "DMPAPER_ENV_14", "Envelope #14", "na_number-14_5x11.5in", nullptr},
    {24, "DMPAPER_CSHEET", "C size sheet", "na_c_17x22in", "csheet"},
    {25, "DMPAPER_DSHEET", "D size sheet", "na_d_22x34in", "dsheet"},
    {26, "DMPAPER_ESHEET", "E size sheet", "na_e_34x44in", "esheet"},
    {27, "DMPAPER_ENV_DL", "Envelope DL", "iso_dl_110x220mm", "DL"},
    {28, "DMPAPER_ENV_C5", "Envelope C5", "iso_c5_162x229mm", "c5"},
    {29, "DMPAPER_ENV_C3", "Envelope C3", "iso_c3_324x458mm", "c3"},
    {30, "DMPAPER_ENV_C4", "Envelope C4", "iso_c4_229x324mm", "c4"},
    {31, "DMPAPER_ENV_C6", "Envelope C6", "iso_c6_114x162mm", "c6"},
    {32, "DMPAPER_ENV_C65", "Envelope C65", "iso_c6c5_114x229mm", nullptr},
    {33, "DMPAPER_ENV_B4", "Envelope B4", "iso_b4_250x353mm", "b4"},
    {34, "DMPAPER_ENV_B5", "Envelope B5", "iso_b5_176x250mm", "b5"},
    {35, "DMPAPER_ENV_B6", "Envelope B6", "iso_b6_125x176mm", "b6"},
    {36, "DMPAPER_ENV_ITALY", "Envelope", "om_italian_110x230mm", nullptr},
    {37, "DMPAPER_ENV_MONARCH", "Envelope Monarch", "na_monarch_3.875x7.5in", "Monarch"},
    {38, "DMPAPER_ENV_PERSONAL", "6 3/4 Envelope", "na_personal_3.625x6.5in", nullptr},
    {39, "DMPAPER_FANFOLD_US", "US Std Fanfold", "na_fanfold-us_11x14.875in", nullptr},
    {40, "DMPAPER_FANFOLD_STD_GERMAN", "German Std Fanfold", "na_fanfold-eur_8.5x12in", nullptr},
    {41, "DMPAPER_FANFOLD_LGL_GERMAN", "German Legal Fanfold", "na_foolscap_8.5x13in", nullptr},
    {42, "DMPAPER_ISO_B4", "B4 (ISO)", "iso_b4_250x353mm", "b4"},
    {43, "DMPAPER_JAPANESE_POSTCARD", "Japanese Postcard", "jpn_hagaki_100x148mm", nullptr},
    {44, "DMPAPER_9X11", "9x11", "na_9x11_9x11in", nullptr},
    {45, "DMPAPER_10X11", "10x11", "na_10x11_10x11in", nullptr},
    {46, "DMPAPER_15X10", "15x11", nullptr, nullptr},
    {47, "DMPAPER_ENV_INVITE", "Envelope Invite", "om_invite_220x220mm", nullptr},
    {48, "DMPAPER_RESERVED_48", "Reserved48", nullptr, nullptr},
    {49, "DMPAPER_RESERVED_49", "Reserved49", nullptr, nullptr},
    {50, "DMPAPER_LETTER_EXTRA", "Letter Extra", "na_letter-extra_9.5x12in", nullptr},
    {51, "DMPAPER_LEGAL_EXTRA", "Legal Extra", "na_legal-extra_9.5x15in", nullptr},
    {52, "DMPAPER_TABLOID_EXTRA", "Tabloid Extra", nullptr, nullptr},
    {53, "DMPAPER_A4_EXTRA", "A4 Extra", "iso_a4-extra_235.5x322.3mm", nullptr},
    {54, "DMPAPER_LETTER_TRANSVERSE", "Letter Transverse", "na_letter_8.5x11in", nullptr},
    {55, "DMPAPER_A4_TRANSVERSE", "A4 Transverse", "iso_a4_210x297mm", nullptr},
    {56, "DMPAPER_LETTER_EXTRA_TRANSVERSE", "Letter Extra Transverse", "na_letter-extra_9.5x12in", nullptr},
    {57, "DMPAPER_A_PLUS", "Super A", "na_super-a_8.94x14in", nullptr},
    {58, "DMPAPER_B_PLUS", "Super B", nullptr, nullptr},
    {59, "DMPAPER_LETTER_PLUS", "Letter Plus", "na_letter-plus_8.5x12.69in", nullptr},
    {60, "DMPAPER_A4_PLUS", "A4 Plus", nullptr, nullptr},
    {61, "DMPAPER_A5_TRANSVERSE", "A5 Transverse", "iso_a5_148x210mm", nullptr},
    {62, "DMPAPER_B5_TRANSVERSE", "B5 (JIS) Transverse", "jis_b5_182x257mm", nullptr},
    {63, "DMPAPER_A3_EXTRA", "A3 Extra", "iso_a3-extra_322x445mm", nullptr},
    {64, "DMPAPER_A5_EXTRA", "A5 Extra", "iso_a5-extra_174x235mm", nullptr},
    {65, "DMPAPER_B5_EXTRA", "B5 (ISO) Extra", "iso_b5-extra_201x276mm", nullptr},
    {66, "DMPAPER_A2", "A2", "iso_a2_420x594mm", "a2"},
    {67, "DMPAPER_A3_TRANSVERSE", "A3 Transverse", "iso_a3_297x420mm", nullptr},
    {68, "DMPAPER_A3_EXTRA_TRANSVERSE", "A3 Extra Transverse", "iso_a3-extra_322x445mm", nullptr},
    {69, "DMPAPER_DBL_JAPANESE_POSTCARD", "Japanese Double Postcard", "jpn_oufuku_148x200mm", nullptr},
    {70, "DMPAPER_A6", "A6", "iso_a6_105x148mm", "a6"},
    {71, "DMPAPER_JENV_KAKU2", "Japanese Envelope Kaku #2", "jpn_kaku2_240x332mm", nullptr},
    {72, "DMPAPER_JENV_KAKU3", "Japanese Envelope Kaku #3", "jpn_kaku3_216x277mm", nullptr},
    {73, "DMPAPER_JENV_CHOU3", "Japanese Envelope Chou #3", "jpn_chou3_120x235mm", nullptr},
    {74, "DMPAPER_JENV_CHOU4", "Japanese Envelope Chou #4", "jpn_chou4_90x205mm", nullptr},
    {75, "DMPAPER_LETTER_ROTATED", "Letter Rotated", "na_letter_8.5x11in", "letter"},
    {76, "DMPAPER_A3_ROTATED", "A3 Rotated", "iso_a3_297x420mm", "a3"},
    {77, "DMPAPER_A4_ROTATED", "A4 Rotated", "iso_a4_210x297mm", "a4"},
    {78, "DMPAPER_A5_ROTATED", "A5 Rotated", "iso_a5_148x210mm", "a5"},
    {79, "DMPAPER_B4_JIS_ROTATED", "B4 (JIS) Rotated", "jis_b4_257x364mm", nullptr},
    {80, "DMPAPER_B5_JIS_ROTATED", "B5 (JIS) Rotated", "jis_b5_182x257mm", nullptr},
    {81, "DMPAPER_JAPANESE_POSTCARD_ROTATED", "Japanese Postcard Rotated", "jpn_hagaki_100x148mm", nullptr},
    {82, "DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED", "Double Japan Postcard Rotated", "jpn_oufuku_148x200mm", nullptr},
    {83, "DMPAPER_A6_ROTATED", "A6 Rotated", "iso_a6_105x148mm", "a6"},
    {84, "DMPAPER_JENV_KAKU2_ROTATED", "Japan Envelope Kaku #2 Rotated", "jpn_kaku2_240x332mm", nullptr},
    {85, "DMPAPER_JENV_KAKU3_ROTATED", "Japan Envelope Kaku #3 Rotated", "jpn_kaku3_216x277mm", nullptr},
    {86, "DMPAPER_JENV_CHOU3_ROTATED", "Japan Envelope Chou #3 Rotated", "jpn_chou3_120x235mm", nullptr},
    {87, "DMPAPER_JENV_CHOU4_ROTATED", "Japan Envelope Chou #4 Rotated", "jpn_chou4_90x205mm", nullptr},
    {88, "DMPAPER_B6_JIS", "B6 (JIS)", "jis_b6_128x182mm", nullptr},
    {89, "DMPAPER_B6_JIS_ROTATED", "B6 (JIS) Rotated", "jis_b6_128x182mm", nullptr},
    {90, "DMPAPER_12X11", "12x11", "na_11x12_11x12in", nullptr},
    {91, "DMPAPER_JENV_YOU4", "Japan Envelope You #4", "jpn_you4_105x235mm", nullptr},
    {92, "DMPAPER_JENV_YOU4_ROTATED", "Japan Envelope You #4 Rotated", "jpn_you4_105x235mm", nullptr},
    {93, "DMPAPER_P16K", "PRC 16K", "prc_16k_146x215mm", nullptr},
    {94, "DMPAPER_P32K", "PRC 32K", "prc_32k_97x151mm", nullptr},
    {95, "DMPAPER_P32KBIG", "PRC 32K(Big)", nullptr, nullptr},
    {96, "DMPAPER_PENV_1", "PRC Envelope #1", "prc_1_102x165mm", nullptr},
    {97, "DMPAPER_PENV_2", "PRC Envelope #2", "prc_2_102x176mm", nullptr},
    {98, "DMPAPER_PENV_3", "PRC Envelope #3", "prc_3_125x176mm", nullptr},
    {99, "DMPAPER_PENV_4", "PRC Envelope #4", "prc_4_110x208mm", nullptr},
    {100, "DMPAPER_PENV_5", "PRC Envelope #5", "prc_5_110x220mm", nullptr},
    {101, "DMPAPER_PENV_6", "PRC Envelope #6", "prc_6_120x230mm", nullptr},
    {102, "DMPAPER_PENV_7", "PRC Envelope #7", "prc_7_160x230mm", nullptr},
    {103, "DMPAPER_PENV_8", "PRC Envelope #8", "prc_8_120x309mm", nullptr},
    {104, "DMPAPER_PENV_9", "PRC Envelope #9", "iso_c4_229x324mm", "c4"},
    {105, "DMPAPER_PENV_10", "PRC Envelope #10", "iso_c3_324x458mm", "c3"},
    {106, "DMPAPER_P16K_ROTATED", "PRC 16K Rotated", "prc_16k_146x215mm", nullptr},
    {107, "DMPAPER_P32K_ROTATED", "PRC 32K Rotated", "prc_32k_97x151mm", nullptr},
    {108, "DMPAPER_P32KBIG_ROTATED", "PRC 32K(Big) Rotated", nullptr, nullptr},
    {109, "DMPAPER_PENV_1_ROTATED", "PRC Envelope #1 Rotated", "prc_1_102x165mm", nullptr},
    {110, "DMPAPER_PENV_2_ROTATED", "PRC Envelope #2 Rotated", "prc_2_102x176mm", nullptr},
    {111, "DMPAPER_PENV_3_ROTATED", "PRC Envelope #3 Rotated", "prc_3_125x176mm", nullptr},
    {112, "DMPAPER_PENV_4_ROTATED", "PRC Envelope #4 Rotated", "prc_4_110x208mm", nullptr},
    {113, "DMPAPER_PENV_5_ROTATED", "PRC Envelope #5 Rotated", "prc_5_110x220mm", nullptr},
    {114, "DMPAPER_PENV_6_ROTATED", "PRC Envelope #6 Rotated", "prc_6_120x230mm", nullptr},
    {115, "DMPAPER_PENV_7_ROTATED", "PRC Envelope #7 Rotated", "prc_7_160x230mm", nullptr},
    {116, "DMPAPER_PENV_8_ROTATED", "PRC Envelope #8 Rotated", "prc_8_120x309mm", nullptr},
    {117, "DMPAPER_PENV_9_ROTATED", "PRC Envelope #9 Rotated", "iso_c4_229x324mm", "c4"},
    {118, "DMPAPER_PENV_10_ROTATED", "PRC Envelope #10 Rotated", "iso_c3_324x458mm", "c3"},
};

// A form's size as (shorter, longer) side in thousandths of a millimetre.
std::array<long, 2> Upright(long a, long b) { return {std::min(a, b), std::max(a, b)}; }

// paperconf's size of a paper in thousandths of a millimetre; {0, 0} when it
// cannot tell.
std::array<long, 2> PaperconfSize(const char* name) {
  // -s asks for the width and length, which paperconf prints in points. The error output is
  // dropped, so an unknown name shows up here only as missing numbers.
  const std::string command = std::string("paperconf -p '") + name + "' -s 2>/dev/null";
  // popen starts a shell, and the shell starts paperconf. Null means that the pipe or the shell
  // process could not be made; a system without paperconf still gives a pipe, only one with
  // nothing to read.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {0, 0};
  double width = 0, length = 0;
  // Gives 2 only when both numbers were read, and EOF when the output is empty. %lf takes
  // fractions too, because sizes in millimetres are seldom whole points: 210 mm is about 595.28.
  const int read = std::fscanf(pipe, "%lf %lf", &width, &length);
  // Closed before the count is looked at, so that both ways out free the stream and reap the child
  // process. Its exit status is not used; the two numbers decide.
  pclose(pipe);
  if (read != 2) return {0, 0};
  // PostScript points: 72 to the inch, 25400 thousandths of a millimetre.
  return Upright(std::lround(width * 25400.0 / 72.0), std::lround(length * 25400.0 / 72.0));
}

// Checks the constants of the platform headers against literal numbers, then each built-in form
// against its row. The literals matter: forms and constants could change together, and a
// comparison between the two alone would not show it.
TEST(StandardFormsOutside, FormNumbersAndFlagsAreTheDocumentedOnes) {
  EXPECT_EQ(FORM_USER, 0u);
  EXPECT_EQ(FORM_BUILTIN, 1u);
  EXPECT_EQ(FORM_PRINTER, 2u);
  EXPECT_EQ(DMPAPER_LETTER, 1);
  EXPECT_EQ(DMPAPER_LEGAL, 5);
  EXPECT_EQ(DMPAPER_A4, 9);
  EXPECT_EQ(DMPAPER_USER, 256);

  const auto& forms = platform::BuiltInForms();
  // An ASSERT, not an EXPECT: the loop reads forms[i] for each row of kForms, so a shorter list
  // must end the test before the loop runs.
  ASSERT_EQ(forms.size(), std::size(kForms));
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    const FormRow& row = kForms[i];
    // Guards the table itself, not the forms: the row at index 8 must be number 9, A4. With this
    // and the next check, the form at index i is known to be the one numbered i + 1.
    EXPECT_EQ(row.number, static_cast<int>(i + 1)) << row.dmpaper;
    EXPECT_EQ(forms[i].name, platform::Utf8ToUtf16(row.formName)) << row.dmpaper;
    // Equality, not a bit test, so a form that carries a further flag besides FORM_BUILTIN fails
    // as well.
    EXPECT_EQ(forms[i].flags, FORM_BUILTIN) << row.dmpaper;
  }
}

// Compares sizes without orientation. Both sizes pass through Upright, so A4 (row 9) and A4
// Rotated (row 77) are each held against 210000 by 297000, and which side is the width is left out
// of the comparison.
TEST(StandardFormsOutside, SizesAgreeWithThePwgMediaNames) {
  const auto& forms = platform::BuiltInForms();
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    const FormRow& row = kForms[i];
    if (row.pwg == nullptr) continue;
    // The name is looked up in the library's table first; null comes back when it is not there and
    // no size can be read from the name either.
    const pwg_media_t* media = pwgMediaForPWG(row.pwg);
    // Stops the whole test, since the next lines read through the pointer.
    ASSERT_NE(media, nullptr) << row.pwg;
    // PWG sizes are hundredths of a millimetre; a form may differ by the
    // rounding of an inch size to whole micrometres and of its name.
    const auto expected = Upright(media->width * 10L, media->length * 10L);
    // The form's sides are already in thousandths of a millimetre, so only the PWG side is scaled:
    // for Letter, 21590 and 27940 hundredths become 215900 and 279400.
    const auto actual = Upright(forms[i].size.cx, forms[i].size.cy);
    // The limit of 500 is half a millimetre and is inclusive: for A4 the shorter side may lie from
    // 209500 to 210500. Being an EXPECT, it lets the loop go on, so one run reports all the rows
    // that differ.
    EXPECT_NEAR(actual[0], expected[0], 500) << row.dmpaper << " against " << row.pwg;
    EXPECT_NEAR(actual[1], expected[1], 500) << row.dmpaper << " against " << row.pwg;
  }
}

// Runs paperconf once for each row with a libpaper name, so the program must be installed where
// the test runs. Repeated names, such as a4 in rows 9 and 77, are asked for again; nothing is
// cached.
TEST(StandardFormsOutside, SizesAgreeWithPaperconf) {
  const auto& forms = platform::BuiltInForms();
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    const FormRow& row = kForms[i];
    if (row.libpaper == nullptr) continue;
    // Letter comes back as 612 by 792 points, which times 25400 / 72 gives 215900 and 279400.
    const auto expected = PaperconfSize(row.libpaper);
    // One side is enough: Upright puts the shorter first, so if that is not zero the other is not
    // either. The first failure ends the test, which keeps a missing paperconf from being reported
    // once per row.
    ASSERT_NE(expected[0], 0) << "paperconf knows " << row.libpaper;
    const auto actual = Upright(forms[i].size.cx, forms[i].size.cy);
    // A point is about 353 thousandths of a millimetre, so a size rounded to whole points is off
    // by at most about 176 and stays within the limit.
    EXPECT_NEAR(actual[0], expected[0], 500) << row.dmpaper << " against " << row.libpaper;
    EXPECT_NEAR(actual[1], expected[1], 500) << row.dmpaper << " against " << row.libpaper;
  }
}

}  // namespace
