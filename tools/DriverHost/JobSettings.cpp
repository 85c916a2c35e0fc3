#include "tools/DriverHost/JobSettings.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "platform/AsciiText.h"
#include "platform/TextConversion.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/RegularFile.h"

namespace driverhost {

namespace {

// Data-model numbers of the job's settings.
constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr LONG VAL_JOB_TYPE_NORMAL = 7890;
constexpr LONG VAL_JOB_TYPE_SECURE_PRINT = 7891;
constexpr AttributeBytesFeatureId FEAT_PDL_ENCRYPTION = 1057;
constexpr AttributeBytesFeatureId FEAT_JOB_PASSWORD = 960;

std::u16string BaseName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// A number from lowest to highest; none for anything else.
std::optional<unsigned long long> Number(const std::string& value, unsigned long long lowest,
                                         unsigned long long highest) {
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
      bytes += '\\';
      ++i;
    } else if (i + 3 < value.size() && value[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(value[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(value[i + 3]))) {
      bytes += static_cast<char>(std::stoi(value.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += '\\';
    }
  }
  return bytes;
}

// The drawing calls of each page: pages apart by ";", calls by blanks;
// none for a bad name.
std::optional<std::vector<std::vector<ULONG>>> PageDrawing(const std::string& value) {
  std::vector<std::vector<ULONG>> pages;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(value.find(';', start), value.size());
    std::vector<ULONG> calls;
    const std::string page(platform::ascii::Trim(std::string_view(value).substr(start, end - start)));
    if (page != "none") {
      size_t at = 0;
      while ((at = page.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t next = std::min(page.find(' ', at), page.size());
        const std::optional<ULONG> index = DdiFunctionIndex(page.substr(at, next - at));
        if (!index || !IsPageDrawingFunction(*index)) return std::nullopt;
        calls.push_back(*index);
        at = next;
      }
      if (calls.empty()) return std::nullopt;
    }
    pages.push_back(std::move(calls));
    if (end == value.size()) return pages;
    start = end + 1;
  }
}

// "a4 75 centre": the paper, the scale and the place; none for anything
// else.
std::optional<JobSettings::FitToPaper> FitToPaperValue(const std::string& value) {
  std::vector<std::string> words;
  for (size_t at = 0; (at = value.find_first_not_of(' ', at)) != std::string::npos;) {
    const size_t next = std::min(value.find(' ', at), value.size());
    words.push_back(value.substr(at, next - at));
    at = next;
  }
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  struct Paper {
    const char* name;
    int width;
    int length;
  };
  constexpr Paper PAPERS[] = {{"a3", 297, 420}, {"a4", 210, 297}, {"a5", 148, 210}};
  const auto paper =
      std::find_if(std::begin(PAPERS), std::end(PAPERS), [&](const Paper& p) { return words[0] == p.name; });
  if (paper == std::end(PAPERS)) return std::nullopt;
  JobSettings::FitToPaper fit{paper->width, paper->length, 0, 0};
  if (words[1] != "fit") {
    const auto percent = Number(words[1], 1, 1000);
    if (!percent) return std::nullopt;
    fit.percent = static_cast<int>(*percent);
  }
  if (words.size() == 3) {
    const char* places[] = {"top-left", "centre", "bottom-right"};
    const auto place = std::find(std::begin(places), std::end(places), words[2]);
    if (place == std::end(places)) return std::nullopt;
    fit.placement = static_cast<int>(place - std::begin(places));
  }
  return fit;
}

// The data-model settings of a job fitted to another paper: that paper's
// size as the output paper of the job's effective media, and the fit mode
// with its scale and place.
void AddFitToPaperSettings(const JobSettings::FitToPaper& fit, AttributeBytesRawList& job) {
  constexpr AttributeBytesFeatureId FEAT_SCALE_PERCENT = 160;
  constexpr AttributeBytesFeatureId FEAT_FIT_PLACEMENT = 161;
  constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 164;
  constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
  constexpr AttributeBytesFeatureId FEAT_FIT_MODE = 219;
  constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;
  constexpr AttributeBytesFeatureId FEAT_MEDIA_HANDLING = 751;
  constexpr LONG VAL_FIT_INTO_PAPER = 7260;
  constexpr LONG VAL_FIT_SCALE_100 = 7261;
  constexpr LONG VAL_FIT_SCALE_PERCENT = 7262;
  constexpr LONG VAL_MEDIA_HANDLING_OUTPUT_PAPER = 9685;
  constexpr int UNIT_MILLIMETRES = 5;
  constexpr LONG PLACES[] = {0, 7467, 7465};

  AttributeBytesRawList media;
  media.AddPaperSizeValues(FEAT_MEDIA_SIZE, Dimension(fit.widthMillimetres, UNIT_MILLIMETRES),
                           Dimension(fit.lengthMillimetres, UNIT_MILLIMETRES));
  AttributeBytesRawList effective;
  effective.AddCollection(FEAT_MEDIA_COL, media);
  job.AddCollection(FEAT_EFFECTIVE_COL, effective);
  job.AddOptionValue(FEAT_MEDIA_HANDLING, VAL_MEDIA_HANDLING_OUTPUT_PAPER);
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
    number = Number(value.substr(at, end - at), 0, 65535);
    at = end + 1;
  }
  if (!numbers[0] || !numbers[1] || *numbers[1] == 0 || !numbers[2]) {
    throw HostError(where + "escape-inject is <before-page> <injection point 1 to 65535> <page 0 to 65535> <text>");
  }
  const std::string text = at < value.size() ? Unescaped(value.substr(at)) : std::string();
  return InjectionEscape(static_cast<unsigned>(*numbers[0]), static_cast<WORD>(*numbers[1]),
                         static_cast<WORD>(*numbers[2]), text);
}

}  // namespace

JobSettings ReadJobSettings(const std::filesystem::path& file) {
  std::vector<BYTE> bytes;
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
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = platform::ascii::Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const auto where = [&] { return fileName + ":" + std::to_string(lineNumber) + ": "; };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) throw HostError(where() + "expected \"key = value\"");
    const std::string key(platform::ascii::Trim(line.substr(0, equals)));
    const std::string value(platform::ascii::Trim(line.substr(equals + 1)));
    if (key == "escape-inject" || key == "escape-query") {
      settings.escapes.push_back(EscapeSetting(key, value, where()));
      continue;
    }
    if (!given.insert(key).second) throw HostError(where() + "\"" + key + "\" is given more than once");
    if (key == "secure-print") {
      if (value != "yes" && value != "no") throw HostError(where() + "secure-print is yes or no");
      settings.fSecurePrint = value == "yes";
    } else if (key == "passcode") {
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
      settings.fitToPaper = FitToPaperValue(value);
      if (!settings.fitToPaper) {
        throw HostError(where() +
                        "fit-to-paper is a3, a4 or a5, the scale (fit or a percent from 1 to 1000) and "
                        "optionally top-left, centre or bottom-right");
      }
    } else if (key == "application" || key == "document-name" || key == "owner" || key == "client-job-data") {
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

std::vector<DevmodeItem> JobSettingItems(const JobSettings& settings) {
  AttributeBytesRawList job;
  job.AddOptionValue(FEAT_JOB_TYPE, settings.fSecurePrint ? VAL_JOB_TYPE_SECURE_PRINT : VAL_JOB_TYPE_NORMAL);
  job.AddBooleanValue(FEAT_PDL_ENCRYPTION, settings.fSecurePrint);
  if (!settings.passcode.empty()) job.AddStringValue(FEAT_JOB_PASSWORD, CQString(settings.passcode));
  if (settings.fitToPaper) AddFitToPaperSettings(*settings.fitToPaper, job);
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), job);
  const ByteBuffer state = attributes.GetPersistentAttributesState();
  std::vector<DevmodeItem> items{{DEVMODE_KEY_DATAMODEL_DATA, state.bytes()}};
  if (!settings.application.empty()) {
    items.push_back({DEVMODE_KEY_CALLING_APPLICATION, ByteBuffer(CQString(BaseName(settings.application))).bytes()});
  }
  return items;
}

}  // namespace driverhost
