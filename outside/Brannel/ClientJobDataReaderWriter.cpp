/*
 * Fetches a job's parameter text from the spooler, splits it into typed entries and answers
 * lookups from that vector. The constructor and SetParameterList are the two places that fill the
 * text and the vector, and they do so together, so the getters agree with GetParameterList. The
 * getters share FindLast but treat the value differently: numbers and bytes must parse completely,
 * while a text is handed over as it stands.
 */
#include "outside/Brannel/ClientJobDataReaderWriter.h"

#include <limits>
#include <string>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/HexBytes.h"
#include "platform/SpoolerClientJobData.h"
#include "platform/WideNumbers.h"
#include "platform/WinError.h"

namespace {

// A whole decimal number with an optional sign, nothing else, within LONG.
bool ParseLong(std::u16string_view text, LONG& value) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  // Empty text, or a sign alone, is no number.
  if (at == text.size()) return false;
  constexpr long long kMax = std::numeric_limits<LONG>::max();
  constexpr long long kMin = std::numeric_limits<LONG>::min();
  long long magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < u'0' || text[at] > u'9') return false;
    magnitude = magnitude * 10 + (text[at] - u'0');
    // Stopping here keeps the 64-bit magnitude from overflowing on a long run of digits. One above
    // the maximum must still pass, because "-2147483648" is valid; the range check after the loop
    // refuses the same digits without the minus.
    if (magnitude > kMax + 1) return false;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > kMax || signedValue < kMin) return false;
  value = static_cast<LONG>(signedValue);
  return true;
}

}  // namespace

ClientJobDataReaderWriter::ClientJobDataReaderWriter(HANDLE hPrinter, DWORD dwJobId)
    : m_hPrinter(hPrinter), m_dwJobId(dwJobId) {
  std::u16string list;
  const DWORD error = platform::GetClientJobData(hPrinter, dwJobId, list);
  if (error != ERROR_SUCCESS) {
    Q_TRACE(DebugMessageCategory::INFO, u"No client job data can be read for JobId=%u (error %u).", dwJobId, error);
    return;
  }
  m_sParameterList = CQString(std::move(list));
  m_vecParameters = ParseParameterList(m_sParameterList);
}

ClientJobDataReaderWriter::~ClientJobDataReaderWriter() = default;

std::vector<ClientJobDataReaderWriter::Parameter> ClientJobDataReaderWriter::ParseParameterList(const CQString& list) {
  std::vector<Parameter> parameters;
  const std::u16string_view text = list.View();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u';', start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view entry = text.substr(start, end - start);
    // For the last entry this lands one past the end of the text, which ends the loop. In
    // "L1=2;;S3" the entries start at 0, 5 and 6, and the one at 5 is empty.
    start = end + 1;
    if (entry.empty()) continue;
    Parameter parameter;
    const std::size_t equals = entry.find(u'=');
    // Without "=", equals is npos and the whole entry is the name. Only the first "=" divides, so
    // "S30=a=b" has the value "a=b".
    const std::u16string_view name = entry.substr(0, equals);
    parameter.type = name.empty() ? 0 : name[0];
    if (name.size() > 1) parameter.id = _wtoi(CQString(name.substr(1)));
    if (equals != std::u16string_view::npos) {
      parameter.fHasValue = true;
      parameter.value = CQString(entry.substr(equals + 1));
    }
    parameters.push_back(std::move(parameter));
  }
  return parameters;
}

const ClientJobDataReaderWriter::Parameter* ClientJobDataReaderWriter::FindLast(WCHAR type, LONG id) const {
  // Searching from the back lets a later entry override an earlier one: "L49=1;L49=2" gives 2. The
  // pointer refers into m_vecParameters and is good only until SetParameterList replaces the
  // vector.
  for (auto it = m_vecParameters.rbegin(); it != m_vecParameters.rend(); ++it) {
    if (it->type == type && it->id == id) return &*it;
  }
  return nullptr;
}

bool ClientJobDataReaderWriter::GetLongFromParameterList(LONG id, LONG& value) const {
  const Parameter* parameter = FindLast(u'L', id);
  // The last entry alone decides: "L49=1;L49=x" fails and does not fall back to 1.
  return parameter != nullptr && parameter->fHasValue && ParseLong(parameter->value.View(), value);
}

bool ClientJobDataReaderWriter::GetStringFromParameterList(LONG id, CQString& value) const {
  const Parameter* parameter = FindLast(u'S', id);
  if (parameter == nullptr) return false;
  value = parameter->value;
  return true;
}

bool ClientJobDataReaderWriter::GetByteBufferFromParameterList(LONG id, ByteBuffer& value) const {
  const Parameter* parameter = FindLast(u'B', id);
  std::vector<BYTE> bytes;
  if (parameter == nullptr || !platform::ascii::DecodeHexBytes(parameter->value.View(), bytes)) return false;
  value.setWithLpbyte(bytes.data(), static_cast<DWORD>(bytes.size()));
  return true;
}

bool ClientJobDataReaderWriter::SetParameterList(const CQString& list) {
  // The spooler is asked first, so a refusal leaves the object's text and entries as they were.
  const DWORD error = platform::SetClientJobData(m_hPrinter, m_dwJobId, list.View());
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  m_sParameterList = list;
  m_vecParameters = ParseParameterList(m_sParameterList);
  return true;
}
