/*
 * Rebuilds a printer's capability records from its data model, and queries single capabilities and
 * prints their answers. The index table ties an index to the layout of its answer, and the parser,
 * the list of indices and the printing all work from it. A query prints its result line whether it
 * succeeded or failed; entries follow only on success and for an index in the table. The rebuild
 * and the query share no object here: each creates its own MSDeviceCapabilities.
 */
#include "tools/DriverHost/CapabilityQuery.h"

#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "platform/TextConversion.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/PrintableText.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

namespace {

// How an answer's output buffer is laid out.
enum class Output { None, Words, Dwords, PaperSizes, Names64, Names24, Resolutions, Packed, PaperRecords,
                    ResolutionRecords, Extent };

// The indices that DeviceCapabilities answers from the records; their names
// are the utility library's printable ones ("DC_PAPERS", "QLV_DC_65526").
struct IndexInfo {
  WORD index;
  // None marks an index whose answer word says everything, so PrintOutput is not called for it.
  Output output;
};

// The order of the rows is the order of the printed list. A row with an existing layout needs no
// other code, while a new layout also needs its case in PrintOutput.
constexpr IndexInfo kIndices[] = {
    {1, Output::None},
    {2, Output::Words},
    {3, Output::PaperSizes},
    {4, Output::Extent},
    {5, Output::Extent},
    {6, Output::Words},
    {7, Output::None},
    {12, Output::Names24},
    {13, Output::Resolutions},
    {14, Output::Names64},
    {16, Output::Names64},
    {18, Output::None},
    {22, Output::None},
    {26, Output::None},
    {27, Output::None},
    {28, Output::None},
    {29, Output::Names64},
    {30, Output::None},
    {31, Output::None},
    {32, Output::None},
    {34, Output::Names64},
    {35, Output::Dwords},
    {65514, Output::None},
    {65517, Output::None},
    {65525, Output::PaperRecords},
    {65526, Output::Packed},
    {65527, Output::ResolutionRecords},
    {65528, Output::Packed},
    {65529, Output::Packed},
    {65530, Output::None},
    {65532, Output::Dwords},
    {65533, Output::None},
};

// Null means only that the layout is unknown; the query itself still runs for such an index.
const IndexInfo* FindIndex(WORD index) {
  for (const IndexInfo& info : kIndices)
    if (info.index == index) return &info;
  return nullptr;
}

// Copies the bytes out, so the offset, which counts bytes, needs no alignment for T. The caller
// must keep offset plus the size of T within the buffer.
template <typename T>
T At(const std::vector<BYTE>& out, std::size_t offset) {
  T value;
  std::memcpy(&value, out.data() + offset, sizeof value);
  return value;
}

std::string Text(std::u16string_view text) { return PrintableText(platform::Utf16ToUtf8(std::u16string(text))); }

std::string NameOf(WORD index) { return Text(QelvoUtilities::DeviceCapabilitiesString(index).View()); }

// The index counts fields of a fixed number of UTF-16 units: entry 2 of 64-unit names starts at
// unit 128. A name that fills its field has no terminator, so the scan also stops at the field's
// end.
std::string NameAt(const std::vector<BYTE>& out, std::size_t index, std::size_t units) {
  const auto* text = reinterpret_cast<const char16_t*>(out.data()) + index * units;
  std::size_t length = 0;
  while (length < units && text[length] != 0) ++length;
  return Text(std::u16string_view(text, length));
}

// Tenths of a millimetre as millimetres.
std::string Millimetres(LONG tenths) {
  std::ostringstream text;
  // 2970 gives "297.0": the quotient is the whole part and the remainder the single decimal.
  text << tenths / 10 << '.' << (tenths < 0 ? -tenths : tenths) % 10;
  return text.str();
}

// Prints one numbered line for each of count entries, finding entry i by its fixed size, except
// for packed names, which have to be walked from the start.
void PrintOutput(const IndexInfo& info, DWORD count, DWORD word, const std::vector<BYTE>& out, std::ostream& print) {
  if (info.output == Output::Extent) {
    // The answer word itself holds both sides, width in the low half and length in the high half:
    // 0x0B9A0834 gives 2100 and 2970, printed as 210.0 x 297.0 mm.
    print << "  extent " << Millimetres(static_cast<SHORT>(word & 0xFFFF)) << " x "
          << Millimetres(static_cast<SHORT>(word >> 16)) << " mm\n";
    return;
  }
  // Position of the next packed name in UTF-16 units, kept across the loop's rounds because such
  // names differ in length.
  std::size_t packed = 0;
  const auto* units = reinterpret_cast<const char16_t*>(out.data());
  for (DWORD i = 0; i < count; ++i) {
    print << "  " << std::setw(3) << i << "  ";
    switch (info.output) {
      case Output::Words: print << At<WORD>(out, i * 2); break;
      case Output::Dwords: print << At<DWORD>(out, i * 4); break;
      case Output::PaperSizes:
        // An entry is two LONGs, width then length, so entry 2 has its width at byte 16 and its
        // length at byte 20.
        print << Millimetres(At<LONG>(out, i * 8)) << " x " << Millimetres(At<LONG>(out, i * 8 + 4)) << " mm";
        break;
      case Output::Names64: print << '"' << NameAt(out, i, 64) << '"'; break;
      case Output::Names24: print << '"' << NameAt(out, i, 24) << '"'; break;
      case Output::Resolutions: print << At<LONG>(out, i * 8) << " x " << At<LONG>(out, i * 8 + 4) << " dpi"; break;
      case Output::Packed: {
        std::u16string name;
        while (packed * 2 < out.size() && units[packed] != 0) name += units[packed++];
        // Steps over the terminator: after "A4" at units 0 and 1, the next name starts at unit 3.
        ++packed;
        print << '"' << Text(name) << '"';
        break;
      }
      case Output::PaperRecords: {
        const auto record = At<capabilities::PaperCapsRecord>(out, i * sizeof(capabilities::PaperCapsRecord));
        print << "paper " << record.wPaperId << ", " << Millimetres(record.lWidth) << " x "
              << Millimetres(record.lLength) << " mm, value " << record.dwValueId << ", type "
              << record.dwPageSizeType << ", \"" << Text(capabilities::ReadName(record.szName).View()) << '"';
        break;
      }
      case Output::ResolutionRecords: {
        const auto record = At<capabilities::ResolutionRecord>(out, i * sizeof(capabilities::ResolutionRecord));
        print << record.dwHorizontalDpi << " x " << record.dwVerticalDpi << " dpi, kind " << record.dwKind
              << (record.bOfferedByFeature8 ? ", feature 8" : "") << ", \""
              << Text(capabilities::ReadName(record.szName).View()) << '"';
        break;
      }
      case Output::None:
      // Neither gets here: Extent returned above and the caller leaves out None. They are listed
      // so that the switch names each layout.
      case Output::Extent: break;
    }
    print << '\n';
  }
}

// Pads to eight digits, so 65526 becomes "0x0000FFF6".
std::string Hex(DWORD value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << value;
  return text.str();
}

}  // namespace

// Accepts a name from the table, spelled exactly, or a decimal number, which need not be in the
// table.
std::optional<WORD> ParseCapabilityIndex(const std::string& text) {
  for (const IndexInfo& info : kIndices)
    if (text == NameOf(info.index)) return info.index;
  // With at most five characters, all digits, the conversion below can neither throw nor overflow;
  // 99999 still gets through and is turned down by the range check.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const unsigned long number = std::stoul(text);
  if (number > 0xFFFF) return std::nullopt;
  return static_cast<WORD>(number);
}

std::string CapabilityIndexList() {
  std::string list;
  for (const IndexInfo& info : kIndices) {
    list += (list.empty() ? "" : ", ") + std::to_string(info.index) + " " + NameOf(info.index);
  }
  return list;
}

void UpdateCapabilityStore(const PrinterConnection& printer, std::ostream& out) {
  StepReporter report(out);
  // The records' names come from the printer's texts, as in the plug-in.
  TextResourceLoader::Initialize(printer.Handle(), false);
  ProductData product;
  product.Initialize(printer.Handle());
  const CQString modelFile = product.GetDataFilePath();
  // Stops before the data model is created and before any record is written.
  if (modelFile.IsEmpty()) throw HostError("the printer names no model file, so it has no data model");
  DataModelManager model(1, modelFile, nullptr, nullptr, false, false);
  MSDeviceCapabilities capabilities;
  capabilities.Initialize(printer.Handle(), 2);
  capabilities.SetDeviceCapabilitiesProductData(product);
  capabilities.SetForceCapabilityCacheWrites(true);
  model.PopulateFromSourceData({&capabilities}, true);
  capabilities.UpdateCapabilities(0xFFFFFFFF);
  // Read ahead of the write, so the report shows the bits as they stood before it.
  const DWORD changed = capabilities.GetChangedCaches();
  capabilities.WriteChangedCapabilityCaches();
  report.Passed("Capability records", "rebuilt from the data model of " + Text(modelFile.View()) +
                                          "; records written: changed bits " + Hex(changed));
}

void QueryDeviceCapability(const PrinterConnection& printer, const CapabilityQuery& query, std::ostream& out) {
  MSDeviceCapabilities capabilities;
  std::vector<BYTE> buffer;
  // Zero-filled, so places the call leaves untouched read as zeros or empty names.
  if (query.fWithBuffer) buffer.assign(256 * 1024, 0);
  DWORD word = 0;
  // A local copy, because the call takes a pointer to writable characters.
  std::u16string name = printer.Name();
  const HRESULT hr = capabilities.GetCachedDeviceCapabilities(nullptr, printer.Handle(), name.data(), query.wIndex,
                                                              query.fWithBuffer ? buffer.data() : nullptr, nullptr,
                                                              nullptr, query.dwOld, &word);
  const IndexInfo* pInfo = FindIndex(query.wIndex);
  out << "DeviceCapabilities " << query.wIndex << " " << NameOf(query.wIndex)
      << (query.fWithBuffer ? " with" : " without") << " an output buffer, dwOld " << query.dwOld << '\n';
  out << "  result " << Hex(static_cast<DWORD>(hr)) << " (" << DescribeResult(hr) << "), answer " << word << " ("
      << Hex(word) << ")\n";
  if (FAILED(hr) || pInfo == nullptr) return;
  // An extent needs no output buffer, so it is printed for a query without one too; the count of 0
  // is not used.
  if (pInfo->output == Output::Extent) {
    PrintOutput(*pInfo, 0, word, buffer, out);
  } else if (query.fWithBuffer && pInfo->output != Output::None) {
    // For the listed layouts the answer word is the number of entries in the buffer.
    PrintOutput(*pInfo, word, word, buffer, out);
  }
}

}  // namespace driverhost
