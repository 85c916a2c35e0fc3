/*
 * Turns the program's arguments into a HostOptions and writes the help text, both from the table
 * HOST_OPTION_SPECS. ParseCommandLine walks the arguments once: FindOption looks an option up,
 * TakeValue moves the index past its value, and ParseNumber holds numbers to their range. The
 * checks on which options go together run after the walk, so the order in which options are given
 * does not matter. What is refused here ends in a HostError, so no half-filled HostOptions comes
 * back. UsageText goes through the same table in its order and asks OptionHelp for the
 * descriptions.
 */
#include "tools/DriverHost/HostOptions.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "platform/TextConversion.h"
#include "tools/DriverHost/CapabilityQuery.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/ModuleInstallation.h"

namespace driverhost {

namespace {

// Compares the whole argument, so "--printer=NAME" is not found: a value has to be an argument of
// its own. The pointer returned leads into the constant table and stays valid for the whole run;
// null means no match.
const HostOptionSpec* FindOption(std::string_view argument) {
  for (const HostOptionSpec& spec : HOST_OPTION_SPECS) {
    // The null test must come before the comparison, because making a string_view from a null
    // pointer is undefined.
    if (argument == spec.name || (spec.shortName != nullptr && argument == spec.shortName)) return &spec;
  }
  return nullptr;
}

// Leaves index on the value, so that the caller's loop steps on to the next option: for
// "--printer", "P", "--raw" the index goes from 0 to 1 here, and the loop's own increment reaches
// "--raw" at 2. The value is taken as it stands, even when it looks like an option.
std::string TakeValue(const std::vector<std::string>& arguments, size_t& index) {
  const std::string& option = arguments[index];
  // An empty value is refused like a missing one. ParseCommandLine relies on this when it reads an
  // empty document path as "no --document given".
  if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
    throw HostError("the option " + option + " needs a value (see --help)");
  }
  return arguments[++index];
}

// A decimal number within [lowest, highest].
unsigned long ParseNumber(std::string_view option, const std::string& value, unsigned long lowest,
                          unsigned long highest) {
  // The order of the tests matters: std::stoull throws exceptions of its own for text without
  // digits and on overflow, so it runs only on one to ten digits. Ten digits are enough for
  // 4294967295, the highest limit used here, and 9999999999 still fits in 64 bits. Signs, blanks
  // and a 0x prefix are refused; leading zeros count towards the ten.
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos ||
      std::stoull(value) < lowest || std::stoull(value) > highest) {
    throw HostError("the option " + std::string(option) + " needs a number from " + std::to_string(lowest) +
                    " to " + std::to_string(highest));
  }
  return static_cast<unsigned long>(std::stoull(value));
}

// What each option does, for the help.
std::string OptionHelp(std::string_view name) {
  // The texts are chosen by name, apart from HOST_OPTION_SPECS, so a new option needs a branch
  // here: without one it falls through to the last line and is described as --help is.
  if (name == "--printer") return "the printer whose plug-in to drive (required)";
  if (name == "--install") {
    std::string modules;
    // The separator goes before each name but the first, since modules is empty just then.
    for (const char* module : BUILT_DRIVER_MODULES) modules += std::string(modules.empty() ? "" : ", ") + module;
    return "first copy the built modules (" + modules + ") from DIR into the driver directory's \"3\" folder";
  }
  if (name == "--document") {
    return "print this DSC PostScript document through the plug-in as the driver prints an application's pages: "
           "StartDocPrinter, EnablePDEV, GetPDEVAdjustment, then StartDoc, for each of its pages StartPage, the "
           "page's marks and SendPage, and EndDoc, each through the plug-in's hook when it has one; the host's "
           "core functions write the document's structure with its prolog, setup and pages, calling Command at "
           "each injection point; then DisablePDEV and EndDocPrinter. The device stream becomes the spooler's "
           "job file, which the host names";
  }
  if (name == "--job") {
    return "the job's settings, one \"key = value\" a line: secure-print (yes or no), passcode, copies (1 to "
           "9999), duplex (none, long-edge or short-edge), application (the calling application's file), "
           "document-name, job-id (handed to StartDoc instead of the spooler's), owner (the spooler job's "
           "owner), client-job-data (the job's parameter list), annotation-text and annotation-box (five numbers) "
           "or annotation-box-bytes (hexadecimal) (the job annotation's client job parameters 42 and 43), "
           "job-identification (a value number), orientation (portrait or landscape), pages-per-sheet (1, 2, 4, "
           "6, 9 or 16), reset-dc-before-page (a ResetDC before that page: a new device context and StartDoc "
           "again with job id 0), page-drawing (each page's drawing calls, pages apart by \";\": TextOut, "
           "StrokePath, FillPath, CopyBits, StretchBlt, QueryDeviceSupport or none), fit-to-paper (a3, a4 or "
           "a5, then fit or a percent, then optionally top-left, centre or bottom-right), escape-inject and "
           "escape-query (escapes sent through the escape hook; may repeat). In text values \\xNN is the byte "
           "NN and \\\\ one backslash";
  }
  if (name == "--buffer-size") {
    return "hand the device stream to WritePrinter in buffers of at most N bytes (default 4096)";
  }
  if (name == "--random-cuts") return "cut the device stream into buffers of random sizes from 0 to 8192, seeded";
  if (name == "--raw") {
    return "the document is a finished device stream (with its own PJL header and closing UEL): hand it to "
           "WritePrinter as it is, without the document and page calls";
  }
  if (name == "--reset-after") return "with --raw: reset the device context (ResetPDEV) after the Nth buffer";
  if (name == "--omit-core-functions") {
    return "leave these functions (comma-separated names, such as PlgBlt,TextOut) out of the core driver's table "
           "handed to EnablePDEV";
  }
  if (name == "--update-capabilities") {
    return "instead of the plug-in's life: take part in the printer's data model with capability cache writes "
           "forced, so that the printer's capability store holds fresh records";
  }
  if (name == "--capability") {
    return "instead of the plug-in's life (after --update-capabilities when both are given): ask DeviceCapabilities "
           "for INDEX, a number or a name, from the printer's capability store, and print the result code, the "
           "answer and the decoded output. Indices: " + CapabilityIndexList();
  }
  if (name == "--no-buffer") return "ask --capability without an output buffer (the count only)";
  if (name == "--old") return "the core driver's answer handed to --capability as dwOld (default 0)";
  return "show this text";
}

// The words wrapped to lines of at most width characters, each after indent.
std::string Wrap(const std::string& text, size_t indent, size_t width) {
  // out collects the finished lines while line is being filled. A word is not split, so one that
  // is too long gets a line to itself and runs past the width. The first line gets no indent here,
  // because UsageText has already filled that space with the option's name.
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The indent counts towards the width: with indent 19 and width 80, a line of 55 characters
    // still takes a word of 5 (19 + 55 + 1 + 5 = 80) but not one of 6.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  // The last line is still waiting in line when the text runs out.
  return out + line + "\n";
}

}  // namespace

HostOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  HostOptions options;
  // The options with a value seen so far. The views point at the table's strings. Some checks
  // below ask this set, because a field with a default cannot tell "--buffer-size 4096" from no
  // option at all.
  std::set<std::string_view> given;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const HostOptionSpec* spec = FindOption(argument);
    if (spec == nullptr) throw HostError("unknown argument \"" + argument + "\" (see --help)");
    const std::string_view name = spec->name;
    // Only options with a value are refused on repetition, as a second value would replace the
    // first; a repeated flag just sets the same bool again.
    if (spec->value != nullptr && !given.insert(name).second) {
      throw HostError("the option " + std::string(name) + " is given more than once; give it once (see --help)");
    }
    // A name in HOST_OPTION_SPECS needs its branch in this chain: without one the option would
    // have no effect, and its value would be looked up as the next option. --help does not end the
    // walk, so the arguments after it are still checked.
    if (name == "--help") {
      options.fHelp = true;
    } else if (name == "--printer") {
      options.printerName = platform::Utf8ToUtf16(TakeValue(arguments, i));
    } else if (name == "--install") {
      options.installFrom = TakeValue(arguments, i);
    } else if (name == "--document") {
      options.document = TakeValue(arguments, i);
    } else if (name == "--job") {
      options.jobSettings = TakeValue(arguments, i);
    } else if (name == "--buffer-size") {
      options.dwBufferSize = ParseNumber(name, TakeValue(arguments, i), 1, 0x1000000);
    } else if (name == "--random-cuts") {
      // Seed 0 is allowed: the field is an optional, so 0 is still told apart from no seed.
      options.randomCutsSeed = ParseNumber(name, TakeValue(arguments, i), 0, 0xFFFFFFFF);
    } else if (name == "--reset-after") {
      options.resetAfterBuffer = ParseNumber(name, TakeValue(arguments, i), 1, 0xFFFFFFFF);
    } else if (name == "--omit-core-functions") {
      const std::string list = TakeValue(arguments, i);
      size_t start = 0;
      // Empty pieces are passed over, so "PlgBlt,,TextOut" gives two names. After the last piece
      // end is the list's size and start one more, which ends the loop. The names are kept as
      // written, blanks included, and are not checked here.
      while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) options.omittedCoreFunctions.push_back(list.substr(start, end - start));
        start = end + 1;
      }
    } else if (name == "--raw") {
      options.fRaw = true;
    } else if (name == "--update-capabilities") {
      options.fUpdateCapabilities = true;
    } else if (name == "--capability") {
      const std::string value = TakeValue(arguments, i);
      // An empty result means the text is no index; later the same field tells whether
      // --capability was given.
      options.capability = ParseCapabilityIndex(value);
      if (!options.capability) throw HostError("the capability \"" + value + "\" is no index (see --help)");
    } else if (name == "--no-buffer") {
      options.fNoBuffer = true;
    } else if (name == "--old") {
      const std::string value = TakeValue(arguments, i);
      options.dwOld = ParseNumber(name, value, 0, 0xFFFFFFFF);
    }
  }
  // These options shape the print job, which needs a document. Flags are not entered in given, so
  // --raw is read from its field.
  const bool fJobOptions = given.count("--job") != 0 || given.count("--buffer-size") != 0 ||
                           given.count("--random-cuts") != 0 || given.count("--reset-after") != 0 ||
                           given.count("--omit-core-functions") != 0 || options.fRaw;
  if (fJobOptions && options.document.empty()) {
    throw HostError("--job, --buffer-size, --random-cuts, --raw, --reset-after and --omit-core-functions go with "
                    "--document (see --help)");
  }
  // Together with the check above, this makes --reset-after need --document as well.
  if (options.resetAfterBuffer && !options.fRaw) {
    throw HostError("--reset-after goes with --raw; a DSC document's reset is the job setting "
                    "reset-dc-before-page (see --help)");
  }
  if (given.count("--buffer-size") != 0 && options.randomCutsSeed) {
    throw HostError("give either --buffer-size or --random-cuts (see --help)");
  }
  // dwOld is 0 both by default and after "--old 0", so the set is asked instead of the field.
  if ((options.fNoBuffer || given.count("--old") != 0) && !options.capability) {
    throw HostError("--no-buffer and --old go with --capability (see --help)");
  }
  // --help waives only the printer. The checks above still apply, so "--help --raw" without a
  // document is refused.
  if (!options.fHelp && given.count("--printer") == 0) {
    throw HostError("no printer named: give --printer NAME (see --help)");
  }
  return options;
}

std::string UsageText() {
  // The synopsis is fixed text and must be kept in step with HOST_OPTION_SPECS by hand; the list
  // of options further down is built from the table.
  std::string text =
      "Usage: DriverHost --printer NAME [--install DIR] [--document FILE [--job FILE]\n"
      "                  [--buffer-size N | --random-cuts SEED] [--raw [--reset-after N]]\n"
      "                  [--omit-core-functions LIST]]\n"
      "       DriverHost --printer NAME [--update-capabilities] [--capability INDEX [--no-buffer] [--old N]]\n"
      "       DriverHost --help\n"
      "\n" +
      Wrap("Stands in for the Windows PostScript printer driver: finds the printer NAME in the machine directory "
           "(environment variable PLATFORM_MACHINE_DIR), loads the rendering plug-in Pormel.dll from the "
           "printer's driver directory (spool/drivers/x64/3), and takes it through the start and the end of its "
           "life in the driver's order: class factory, GetInfo, PublishDriverInterface, DevMode (the private "
           "block's size, its defaults, and the convert and merge of a devmode that holds settings, which must "
           "keep them), EnableDriver, then the print job of --document when given, DisableDriver, the final Release and the "
           "unload. Each "
           "step is reported; the exit status is 0 when every step succeeds and 1 when one fails or the host "
           "cannot run.",
           0, 80) +
      "\nOptions (one with a value is given at most once):\n";
  // Also handed to Wrap as the indent, so that continued lines stand under the start of the
  // description.
  constexpr size_t COLUMN = 19;
  for (const HostOptionSpec& spec : HOST_OPTION_SPECS) {
    std::string left = std::string("  ") + spec.name;
    if (spec.value != nullptr) left += std::string(" ") + spec.value;
    if (spec.shortName != nullptr) left += std::string(", ") + spec.shortName;
    // Pads to the column but keeps at least one blank: "  --printer NAME" has 16 characters and is
    // filled to 19, while "  --omit-core-functions LIST" has 28 and becomes 29.
    left.resize(std::max(left.size() + 1, COLUMN), ' ');
    text += left + Wrap(OptionHelp(spec.name), COLUMN, 80);
  }
  return text;
}

}  // namespace driverhost
