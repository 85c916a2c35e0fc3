/*
 * Converts text by running it through iconv in chunks and putting in a replacement wherever iconv
 * stops. Both directions share one loop and differ in the handler that writes the replacement and
 * says how much input to step over. UTF-16 passes through iconv as little-endian bytes, which are
 * built and taken apart here by shifts. Descriptors come from a per-thread cache keyed by the two
 * encoding names, so threads need no lock; when iconv cannot open a pair, plain ASCII conversion
 * takes over.
 */
#include "outside/Brannel/CodePageConversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace brannel {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// For example, 28592 gives "ISO-8859-2" and 1250 gives "CP1250".
std::string IconvName(UINT codePage) {
  if (codePage == CP_UTF8_VALUE) return "UTF-8";
  if (codePage == 20127) return "ASCII";
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

// iconv descriptors carry conversion state, so each thread keeps its own,
// opened on first use and closed when the thread ends.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& entry : m_converters) {
      // A failed open is stored in the map too, and there is nothing to close for it.
      if (entry.second != kNoConverter) iconv_close(entry.second);
    }
  }

  // The cache keeps ownership: callers must not close the descriptor, and must not use it on
  // another thread.
  iconv_t Get(const std::string& from, const std::string& to) {
    auto key = std::make_pair(from, to);
    auto found = m_converters.find(key);
    if (found != m_converters.end()) {
      iconv(found->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return found->second;
    }
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    m_converters.emplace(key, converter);
    return converter;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> m_converters;
};

ConverterCache& Converters() {
  thread_local ConverterCache cache;
  return cache;
}

UINT ResolveCodePage(UINT codePage) { return codePage == CP_ACP_VALUE ? CurrentAnsiCodePage() : codePage; }


bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string AsciiWithQuestionMarks(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    // A surrogate pair is one character, so its second half is skipped and the pair gives a single
    // "?".
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return out;
}

// Runs iconv over the whole input. At a sequence that cannot be converted,
// onFault appends the replacement and answers how many input bytes to skip.
template <typename FaultHandler>
void RunConverter(iconv_t converter, const std::string& input, std::string& output, FaultHandler onFault) {
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::vector<char> chunk(4096);
  while (inLeft > 0) {
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    // What was converted before a stop is saved first, so that a replacement lands after it in the
    // right place.
    output.append(chunk.data(), chunk.size() - outLeft);
    // E2BIG only means the chunk is full; iconv has already moved in and inLeft, so the next round
    // goes on from there with an empty chunk.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ (no such character) or EINVAL (cut off at the end).
    std::size_t skip = onFault(output, in, inLeft);
    // Skipping nothing would loop forever, and skipping more than is left would wrap the unsigned
    // inLeft.
    if (skip == 0 || skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  // Stateful code pages end with a shift back to their initial state.
  char* out = chunk.data();
  std::size_t outLeft = chunk.size();
  iconv(converter, nullptr, nullptr, &out, &outLeft);
  output.append(chunk.data(), chunk.size() - outLeft);
}

}  // namespace

UINT CurrentAnsiCodePage() {
  const char* setting = std::getenv(ANSI_CODE_PAGE_VARIABLE);
  if (setting == nullptr || *setting == 0) return DEFAULT_ANSI_CODE_PAGE;
  char* end = nullptr;
  unsigned long value = std::strtoul(setting, &end, 10);
  // Zero has to be refused here: IsCodePageSupported would resolve it through this function again,
  // without end. Trailing characters, as in "1252x", also lead to the default.
  if (end == setting || *end != 0 || value == 0 || value > 65535) return DEFAULT_ANSI_CODE_PAGE;
  UINT codePage = static_cast<UINT>(value);
  return IsCodePageSupported(codePage) ? codePage : DEFAULT_ANSI_CODE_PAGE;
}

bool IsCodePageSupported(UINT codePage) {
  return Converters().Get("UTF-16LE", IconvName(ResolveCodePage(codePage))) != kNoConverter;
}

std::string WideToMultiByte(std::u16string_view text, UINT codePage) {
  // Naming the byte order keeps iconv from treating a leading U+FEFF as a byte order mark.
  iconv_t converter = Converters().Get("UTF-16LE", IconvName(ResolveCodePage(codePage)));
  if (converter == kNoConverter) return AsciiWithQuestionMarks(text);
  std::string input = Utf16LeBytes(text);
  std::string output;
  output.reserve(text.size());
  RunConverter(converter, input, output, [](std::string& out, const char* in, std::size_t inLeft) -> std::size_t {
    out.push_back('?');
    if (inLeft < 2) return inLeft;
    unsigned unit = static_cast<unsigned char>(in[0]) | (static_cast<unsigned>(static_cast<unsigned char>(in[1])) << 8);
    // A pair the code page lacks is skipped whole, so it gives one "?": U+1F600 arrives as 3D D8
    // 00 DE and skips 4 bytes, while an unpaired surrogate skips 2.
    if (IsHighSurrogate(unit) && inLeft >= 4) {
      unsigned next = static_cast<unsigned char>(in[2]) | (static_cast<unsigned>(static_cast<unsigned char>(in[3])) << 8);
      if (IsLowSurrogate(next)) return 4;
    }
    return 2;
  });
  return output;
}

std::u16string MultiByteToWide(std::string_view bytes, UINT codePage) {
  iconv_t converter = Converters().Get(IconvName(ResolveCodePage(codePage)), "UTF-16LE");
  std::u16string result;
  if (converter == kNoConverter) {
    for (char byte : bytes) {
      unsigned char value = static_cast<unsigned char>(byte);
      result.push_back(value < 0x80 ? value : 0xFFFD);
    }
    return result;
  }
  std::string input(bytes);
  std::string output;
  RunConverter(converter, input, output, [](std::string& out, const char*, std::size_t) -> std::size_t {
    // The output is UTF-16LE at this point, so U+FFFD is written as FD FF. Skipping one byte lets
    // the next byte start a character of its own.
    out.push_back(static_cast<char>(0xFD));
    out.push_back(static_cast<char>(0xFF));
    return 1;
  });
  result.reserve(output.size() / 2);
  // Each two bytes make one unit, low byte first: AC 20 becomes 0x20AC.
  for (std::size_t i = 0; i + 1 < output.size(); i += 2) {
    result.push_back(static_cast<char16_t>(static_cast<unsigned char>(output[i]) |
                                           (static_cast<unsigned>(static_cast<unsigned char>(output[i + 1])) << 8)));
  }
  return result;
}

std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace brannel
