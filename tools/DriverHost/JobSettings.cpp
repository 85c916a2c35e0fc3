/*
 * Reads a print job's settings from lines of "key = value" and turns them into the forms in which
 * the job carries them. ReadJobSettings loads a file and hands its text to ParseJobSettings, which
 * fills a JobSettings key by key; helpers that return none for a bad value leave the message to
 * it, since it knows the file and the line. From the filled JobSettings, ClientJobParameterList
 * builds a parameter string and JobSettingItems a list of devmode items. Those two work
 * independently and do not check the values again, so ranges have to be enforced while parsing.
 */
#include "tools/DriverHost/JobSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "platform/AsciiText.h"
#include "platform/HexBytes.h"
#include "platform/LittleEndian.h"
#include "platform/TextConversion.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/RegularFile.h"

namespace driverhost {

namespace {

// Data-model numbers of the job's settings.
constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
// JobSettingItems writes one of these two values for every job, also when secure-print is not
// given.
constexpr LONG VAL_JOB_TYPE_NORMAL = 7890;
constexpr LONG VAL_JOB_TYPE_SECURE_PRINT = 7891;
constexpr AttributeBytesFeatureId FEAT_PDL_ENCRYPTION = 1057;
constexpr AttributeBytesFeatureId FEAT_JOB_PASSWORD = 960;
// The switch that lets the job carry its job ticket at the start of its
// stream; the host's jobs always ask for one.
constexpr AttributeBytesFeatureId FEAT_JOB_TICKET_ALLOWED = 286;
constexpr AttributeBytesFeatureId FEAT_JOB_IDENTIFICATION = 931;
constexpr AttributeBytesFeatureId FEAT_NUP = 215;
// The N-up values of 1, 2, 4, 6, 9 and 16 pages per sheet, in order.
constexpr unsigned PAGES_PER_SHEET[] = {1, 2, 4, 6, 9, 16};
// The values follow one another, so a value is this number plus the position in PAGES_PER_SHEET: 6
// pages stand at position 3 and give 7243. Reordering that table would change what is written.
constexpr LONG VAL_NUP_FIRST = 7240;
// The annotation's client job parameters: its text and its box.
constexpr const char16_t* PARAMETER_ANNOTATION_TEXT = u"S42=";
// What follows this prefix is hexadecimal, two digits for each byte of the box.
constexpr const char16_t* PARAMETER_ANNOTATION_BOX = u"B43=";

// Cuts after the last slash of either kind: C:\Apps\edit.exe gives edit.exe. A path without a
// slash comes back whole, and one that ends in a slash gives an empty name.
std::u16string BaseName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// A number from lowest to highest; none for anything else.
std::optional<unsigned long long> Number(const std::string& value, unsigned long long lowest,
                                         unsigned long long highest) {
  // No more than ten digits reach std::stoull, so it cannot overflow or throw. Because highest
  // bounds the result, callers can cast it to a narrower type that holds that limit.
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long long number = std::stoull(value);
  if (number < lowest || number > highest) return std::nullopt;
  return number;
}

// The value with "\xNN" and "\\" replaced by their bytes; any other
// backslash stands for itself (as in a Windows path).
std::string Unescaped(const std::string& value) {
  std::string bytes;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      bytes += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == '\\') {
      // The second backslash is used up here and cannot begin an escape: two backslashes followed
      // by x41 give the text \x41, not the letter A.
      bytes += '\\';
      ++i;
    } else if (i + 3 < value.size() && value[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(value[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(value[i + 3]))) {
      // The four characters \x41 become one byte, the letter A; i moves three here and one more in
      // the loop. An escape cut short by the end of the value, such as \x4, keeps its backslash.
      // In a path, a folder whose name begins with x and two hexadecimal digits needs its
      // backslash doubled, or it is read as an escape.
      bytes += static_cast<char>(std::stoi(value.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += '\\';
    }
  }
  return bytes;
}

// The words of the text, apart by one blank or more.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  // at goes to the start of a word and then to its end. Text that is empty or all blanks gives no
  // words. A tab does not part words.
  for (size_t at = 0; (at = text.find_first_not_of(' ', at)) != std::string_view::npos;) {
    const size_t next = std::min(text.find(' ', at), text.size());
    words.emplace_back(text.substr(at, next - at));
    at = next;
  }
  return words;
}

// The drawing calls of each page: pages apart by ";", calls by blanks;
// none for a bad name.
std::optional<std::vector<std::vector<ULONG>>> PageDrawing(const std::string& value) {
  // "TextOut;none;StrokePath CopyBits" gives three pages with one, no and two calls.
  std::vector<std::vector<ULONG>> pages;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(value.find(';', start), value.size());
    std::vector<ULONG> calls;
    const std::string_view page = platform::ascii::Trim(std::string_view(value).substr(start, end - start));
    if (page != "none") {
      for (const std::string& name : Words(page)) {
        const std::optional<ULONG> index = DdiFunctionIndex(name);
        // The name must have an index and also belong to a page-drawing function. One bad name
        // refuses the whole value.
        if (!index || !IsPageDrawingFunction(*index)) return std::nullopt;
        calls.push_back(*index);
      }
      // A page without calls has to say none, so an empty page, such as the one after a closing
      // ";", is refused.
      if (calls.empty()) return std::nullopt;
    }
    pages.push_back(std::move(calls));
    // The last page ends where the value ends. Leaving here keeps start from passing the end,
    // where substr would throw.
    if (end == value.size()) return pages;
    start = end + 1;
  }
}

// "a4 75 centre": the paper, the scale and the place; none for anything
// else.
std::optional<JobSettings::FitToPaper> FitToPaperValue(const std::string& value) {
  const std::vector<std::string> words = Words(value);
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  struct Paper {
    const char* name;
    int width;
    int length;
    LONG value;
  };
  // Width and length in millimetres, then the number written as the page size. Names are compared
  // exactly, so "A4" is refused.
  constexpr Paper PAPERS[] = {{"a3", 297, 420, 6437}, {"a4", 210, 297, 6436}, {"a5", 148, 210, 6438}};
  const auto paper =
      std::find_if(std::begin(PAPERS), std::end(PAPERS), [&](const Paper& p) { return words[0] == p.name; });
  if (paper == std::end(PAPERS)) return std::nullopt;
  // The closing zeros are the defaults: percent 0 means "fit", which a written percent cannot
  // collide with because Number starts at 1 there, and placement 0 means top-left. "a4 75 centre"
  // ends as 210 by 297 with percent 75 and placement 1.
  JobSettings::FitToPaper fit{paper->width, paper->length, paper->value, 0, 0};
  if (words[1] != "fit") {
    const auto percent = Number(words[1], 1, 1000);
    if (!percent) return std::nullopt;
    fit.percent = static_cast<int>(*percent);
  }
  if (words.size() == 3) {
    // The position in this list is the index into PLACES in AddFitToPaperSettings, so the two must
    // keep the same order.
    const char* places[] = {"top-left", "centre", "bottom-right"};
    const auto place = std::find(std::begin(places), std::end(places), words[2]);
    if (place == std::end(places)) return std::nullopt;
    fit.placement = static_cast<int>(place - std::begin(places));
  }
  return fit;
}

// The data-model settings of a job fitted to another paper: that paper as
// the output paper of the job's effective media (its page size, which says
// that an output paper is chosen, and its size, which the fit reads), and
// the fit mode with its scale and place.
void AddFitToPaperSettings(const JobSettings::FitToPaper& fit, AttributeBytesRawList& job) {
  constexpr AttributeBytesFeatureId FEAT_SCALE_PERCENT = 160;
  constexpr AttributeBytesFeatureId FEAT_FIT_PLACEMENT = 161;
  constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 164;
  constexpr AttributeBytesFeatureId FEAT_PAGE_SIZE = 168;
  constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
  constexpr AttributeBytesFeatureId FEAT_FIT_MODE = 219;
  constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;
  constexpr AttributeBytesFeatureId FEAT_MEDIA_HANDLING = 751;
  constexpr LONG VAL_FIT_INTO_PAPER = 7260;
  constexpr LONG VAL_FIT_SCALE_100 = 7261;
  constexpr LONG VAL_FIT_SCALE_PERCENT = 7262;
  constexpr LONG VAL_MEDIA_HANDLING_OUTPUT_PAPER = 9685;
  constexpr int UNIT_MILLIMETRES = 5;
  // Indexed by fit.placement: centre gives 7467 and bottom-right 7465. The leading 0 is only a
  // filler, as placement 0 adds no setting at all.
  constexpr LONG PLACES[] = {0, 7467, 7465};

  // The lists are filled from the inside out, each one complete before it is added to the one
  // around it: the paper goes into the media collection, that into the effective one, and that
  // into the job.
  AttributeBytesRawList media;
  media.AddOptionValue(FEAT_PAGE_SIZE, fit.paperValue);
  media.AddPaperSizeValues(FEAT_MEDIA_SIZE, Dimension(fit.widthMillimetres, UNIT_MILLIMETRES),
                           Dimension(fit.lengthMillimetres, UNIT_MILLIMETRES));
  AttributeBytesRawList effective;
  effective.AddCollection(FEAT_MEDIA_COL, media);
  job.AddCollection(FEAT_EFFECTIVE_COL, effective);
  job.AddOptionValue(FEAT_MEDIA_HANDLING, VAL_MEDIA_HANDLING_OUTPUT_PAPER);
  // Percent 0 is the mark for "fit". 100 has a mode of its own and carries no number, while
  // another percent, such as 75, needs both the mode and the number.
  if (fit.percent == 0) {
    job.AddOptionValue(FEAT_FIT_MODE, VAL_FIT_INTO_PAPER);
  } else if (fit.percent == 100) {
    job.AddOptionValue(FEAT_FIT_MODE, VAL_FIT_SCALE_100);
  } else {
    job.AddOptionValue(FEAT_FIT_MODE, VAL_FIT_SCALE_PERCENT);
    job.AddIntegerValue(FEAT_SCALE_PERCENT, fit.percent);
  }
  if (fit.placement != 0) job.AddOptionValue(FEAT_FIT_PLACEMENT, PLACES[fit.placement]);
}

// An escape-inject or escape-query value.
HostEscape EscapeSetting(const std::string& key, const std::string& value, const std::string& where) {
  // ParseQueryEscape reads the whole query form; what follows this branch is for escape-inject
  // alone. where is the "file:line: " prefix of the messages.
  if (key == "escape-query") {
    std::optional<HostEscape> escape = ParseQueryEscape(value);
    if (!escape) {
      throw HostError(where + "escape-query is <before-page> <escape number> <input in hex or -> <output size 0 to " +
                      std::to_string(HOST_ESCAPE_OUTPUT_MAX) + ">");
    }
    return *escape;
  }
  // Three numbers, then the text after one space.
  std::optional<unsigned long long> numbers[3];
  size_t at = 0;
  for (auto& number : numbers) {
    const size_t end = std::min(value.find(' ', at), value.size());
    // A single blank parts the numbers: two in a row leave an empty piece, which Number refuses.
    // The limit of 65535 lets the later casts to WORD keep the value.
    number = Number(value.substr(at, end - at), 0, 65535);
    at = end + 1;
  }
  // The three numbers were read with the same range from 0, so the injection point's lower limit
  // of 1 is tested here.
  if (!numbers[0] || !numbers[1] || *numbers[1] == 0 || !numbers[2]) {
    throw HostError(where + "escape-inject is <before-page> <injection point 1 to 65535> <page 0 to 65535> <text>");
  }
  // at stands just past the blank after the third number, so the text keeps its own blanks: "2 5 1
  // Hello world" gives before-page 2, injection point 5, page 1 and the text "Hello world". With
  // nothing after the third number the text is empty.
  const std::string text = at < value.size() ? Unescaped(value.substr(at)) : std::string();
  return InjectionEscape(static_cast<unsigned>(*numbers[0]), static_cast<WORD>(*numbers[1]),
                         static_cast<WORD>(*numbers[2]), text);
}

// Five signed 32-bit numbers separated by white space, as 20 bytes, each
// little-endian; none for anything else.
std::optional<std::vector<BYTE>> BoxNumbers(const std::string& value) {
  std::vector<BYTE> bytes;
  size_t at = 0;
  for (int index = 0; index < 5; ++index) {
    while (at < value.size() && platform::ascii::IsSpace(value[at])) ++at;
    const size_t start = at;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    while (at < value.size() && platform::ascii::IsDigit(value[at])) ++at;
    const std::string number = value.substr(start, at - start);
    // Eleven characters are enough for -2147483648 and too few to overflow std::stoll. The test of
    // the last character refuses a sign without digits.
    if (number.empty() || number.size() > 11 || !platform::ascii::IsDigit(number.back())) return std::nullopt;
    const long long parsed = std::stoll(number);
    if (parsed < -2147483648LL || parsed > 2147483647LL) return std::nullopt;
    // 10 becomes the bytes 0A 00 00 00, and -1 becomes FF FF FF FF.
    platform::AppendLittle32(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(parsed)));
  }
  // Anything left after the fifth number refuses the value.
  if (at != value.size()) return std::nullopt;
  return bytes;
}

}  // namespace

JobSettings ReadJobSettings(const std::filesystem::path& file) {
  std::vector<BYTE> bytes;
  // Only the reading is inside the try. Errors from ParseJobSettings already name the file and the
  // line and pass through unchanged.
  try {
    bytes = RegularFile(file).ReadAll();
  } catch (const HostError& failure) {
    throw HostError(std::string("cannot use the job settings: ") + failure.what());
  }
  return ParseJobSettings(std::string(bytes.begin(), bytes.end()), file.string());
}

JobSettings ParseJobSettings(const std::string& text, const std::string& fileName) {
  JobSettings settings;
  std::set<std::string> given;
  size_t start = 0;
  // Blank lines and comments are counted too, so the number in a message is the line's place in
  // the file.
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = platform::ascii::Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    // The test for an empty line must come first, as front() needs a character. A "#" counts as a
    // comment only at the start of a line; further on it belongs to the value.
    if (line.empty() || line.front() == '#') continue;
    const auto where = [&] { return fileName + ":" + std::to_string(lineNumber) + ": "; };
    // The first "=" parts key and value, so a value may hold more of them: "client-job-data =
    // S42=x" has the value "S42=x".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) throw HostError(where() + "expected \"key = value\"");
    const std::string key(platform::ascii::Trim(line.substr(0, equals)));
    const std::string value(platform::ascii::Trim(line.substr(equals + 1)));
    // Handled before the check for repeated keys, because these two may occur many times; the
    // escapes keep the order of the file.
    if (key == "escape-inject" || key == "escape-query") {
      settings.escapes.push_back(EscapeSetting(key, value, where()));
      continue;
    }
    if (!given.insert(key).second) throw HostError(where() + "\"" + key + "\" is given more than once");
    if (key == "secure-print") {
      if (value != "yes" && value != "no") throw HostError(where() + "secure-print is yes or no");
      settings.fSecurePrint = value == "yes";
    } else if (key == "passcode") {
      // The passcode is not passed through Unescaped, so a backslash in it stands for itself. An
      // empty one counts as no passcode in JobSettingItems.
      settings.passcode = platform::Utf8ToUtf16(value);
    } else if (key == "copies") {
      const auto copies = Number(value, 1, 9999);
      if (!copies) throw HostError(where() + "copies is a number from 1 to 9999");
      settings.copies = static_cast<WORD>(*copies);
    } else if (key == "duplex") {
      if (value == "none") {
        settings.duplex = DMDUP_SIMPLEX;
      } else if (value == "long-edge") {
        settings.duplex = DMDUP_VERTICAL;
      } else if (value == "short-edge") {
        settings.duplex = DMDUP_HORIZONTAL;
      } else {
        throw HostError(where() + "duplex is none, long-edge or short-edge");
      }
    } else if (key == "job-id") {
      const auto id = Number(value, 0, 0xFFFFFFFF);
      if (!id) throw HostError(where() + "job-id is a number from 0 to 4294967295");
      settings.jobId = static_cast<DWORD>(*id);
    } else if (key == "reset-dc-before-page") {
      const auto page = Number(value, 1, 9999);
      if (!page) throw HostError(where() + "reset-dc-before-page is a page number from 1 to 9999");
      settings.resetDcBeforePage = static_cast<unsigned>(*page);
    } else if (key == "page-drawing") {
      auto pages = PageDrawing(value);
      if (!pages) {
        throw HostError(where() +
                        "page-drawing is a list of pages apart by \";\", each none or drawing calls among TextOut, "
                        "StrokePath, FillPath, CopyBits, StretchBlt and QueryDeviceSupport");
      }
      settings.pageDrawing = std::move(*pages);
    } else if (key == "fit-to-paper") {
      // A bad value leaves the field empty, which is what the next line tests.
      settings.fitToPaper = FitToPaperValue(value);
      if (!settings.fitToPaper) {
        throw HostError(where() +
                        "fit-to-paper is a3, a4 or a5, the scale (fit or a percent from 1 to 1000) and "
                        "optionally top-left, centre or bottom-right");
      }
    } else if (key == "annotation-text") {
      // The escapes are replaced before the test, so a semicolon written as \x3B is refused as
      // well. ClientJobParameterList parts its entries with ";", and one inside the text would end
      // the entry early.
      const std::u16string text = platform::Utf8ToUtf16(Unescaped(value));
      if (text.find(u';') != std::u16string::npos) throw HostError(where() + "annotation-text cannot hold \";\"");
      settings.annotationText = text;
    } else if (key == "annotation-box" || key == "annotation-box-bytes") {
      // The two keys differ, so the check for repeated keys lets both through; a box that is
      // already filled shows that the other one came first.
      if (settings.annotationBox) throw HostError(where() + "annotation-box and annotation-box-bytes are one setting");
      if (key == "annotation-box") {
        settings.annotationBox = BoxNumbers(value);
      } else if (std::vector<BYTE> bytes; platform::ascii::DecodeHexBytes(std::string_view(value), bytes)) {
        // Taken over only when the decoding succeeds. Unlike annotation-box, which always gives 20
        // bytes, this form is not held to a length here.
        settings.annotationBox = std::move(bytes);
      }
      if (!settings.annotationBox) {
        throw HostError(where() + (key == "annotation-box" ? "annotation-box is five signed 32-bit numbers"
                                                           : "annotation-box-bytes is two hexadecimal digits a byte"));
      }
    } else if (key == "job-identification") {
      const auto number = Number(value, 1, 2147483647);
      if (!number) throw HostError(where() + "job-identification is a value number from 1 to 2147483647");
      settings.jobIdentification = static_cast<LONG>(*number);
    } else if (key == "pages-per-sheet") {
      const auto pages = Number(value, 1, 16);
      // The end of the table stands for "not found" both when the value is no number and when it
      // is one outside the table, such as 3, so one test covers both.
      const auto* found = pages ? std::find(std::begin(PAGES_PER_SHEET), std::end(PAGES_PER_SHEET), *pages)
                                : std::end(PAGES_PER_SHEET);
      if (found == std::end(PAGES_PER_SHEET)) throw HostError(where() + "pages-per-sheet is 1, 2, 4, 6, 9 or 16");
      settings.nup = VAL_NUP_FIRST + static_cast<LONG>(found - std::begin(PAGES_PER_SHEET));
    } else if (key == "orientation") {
      if (value != "portrait" && value != "landscape") throw HostError(where() + "orientation is portrait or landscape");
      settings.orientation = value == "portrait" ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    } else if (key == "application" || key == "document-name" || key == "owner" || key == "client-job-data") {
      // The escapes give bytes, and the conversion to UTF-16 comes after them, so a character can
      // be written as its UTF-8 bytes: \xC3\xA9 is one letter.
      const std::u16string converted = platform::Utf8ToUtf16(Unescaped(value));
      if (key == "application") settings.application = converted;
      if (key == "document-name") settings.documentName = converted;
      if (key == "owner") settings.owner = converted;
      if (key == "client-job-data") settings.clientJobData = converted;
    } else {
      throw HostError(where() + "unknown key \"" + key + "\"");
    }
  }
  return settings;
}

// Starts from the job's own client-job-data and appends the annotation's entries: "A=1" with the
// annotation text "Hi" gives "A=1;S42=Hi". An annotation text that is given but empty still adds
// "S42=".
std::u16string ClientJobParameterList(const JobSettings& settings) {
  std::u16string list = settings.clientJobData;
  const auto add = [&](const std::u16string& entry) {
    // Adds the separator only where it is needed: not at the start, and not after client-job-data
    // that already ends in ";".
    if (!list.empty() && list.back() != u';') list += u';';
    list += entry;
  };
  if (settings.annotationText) add(PARAMETER_ANNOTATION_TEXT + *settings.annotationText);
  if (settings.annotationBox) {
    std::u16string hex;
    for (const BYTE byte : *settings.annotationBox) {
      constexpr char16_t kDigits[] = u"0123456789ABCDEF";
      // The high half of the byte comes first, so a box that starts with the number 10 starts with
      // "0A000000".
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 0xF];
    }
    add(PARAMETER_ANNOTATION_BOX + hex);
  }
  return list;
}

// Packs the data-model settings into one item and adds a second for the calling application when
// there is one. Copies, duplex and orientation are not among these items.
std::vector<DevmodeItem> JobSettingItems(const JobSettings& settings) {
  AttributeBytesRawList job;
  if (settings.jobIdentification) job.AddOptionValue(FEAT_JOB_IDENTIFICATION, *settings.jobIdentification);
  if (settings.nup) job.AddOptionValue(FEAT_NUP, *settings.nup);
  // Job type and encryption both follow secure-print, so the two always agree.
  job.AddOptionValue(FEAT_JOB_TYPE, settings.fSecurePrint ? VAL_JOB_TYPE_SECURE_PRINT : VAL_JOB_TYPE_NORMAL);
  job.AddBooleanValue(FEAT_PDL_ENCRYPTION, settings.fSecurePrint);
  job.AddBooleanValue(FEAT_JOB_TICKET_ALLOWED, true);
  // Written whenever a passcode is given, whatever secure-print says.
  if (!settings.passcode.empty()) job.AddStringValue(FEAT_JOB_PASSWORD, CQString(settings.passcode));
  if (settings.fitToPaper) AddFitToPaperSettings(*settings.fitToPaper, job);
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), job);
  // The state is taken only after the list has been set, because it is these bytes that become the
  // item's data.
  const ByteBuffer state = attributes.GetPersistentAttributesState();
  std::vector<DevmodeItem> items{{DEVMODE_KEY_DATAMODEL_DATA, state.bytes()}};
  // Only the file name of the application goes into the item, without its folder.
  if (!settings.application.empty()) {
    items.push_back({DEVMODE_KEY_CALLING_APPLICATION, ByteBuffer(CQString(BaseName(settings.application))).bytes()});
  }
  return items;
}

}  // namespace driverhost
