/*
 * Takes a snapshot of a printer's forms through EnumFormsW and keeps it as a flat table that can
 * be handed out as bytes. m_entries and m_names run in parallel: Append extends both, so index i
 * is the same form in each and carries the number i + 1. Pointers from GetFormW and GetFormTable
 * hold only until AddFormW extends the table.
 */
#include "outside/Brannel/CForms.h"

#include <cstring>
#include <limits>

#include "outside/Brannel/QelvoTrace.h"
#include "platform/RegistryNames.h"
#include "platform/WinError.h"

namespace {

// Copies text into a fixed field of UTF-16 units: cut to leave room for the
// terminator, the rest zero.
template <std::size_t N>
void PutText(WCHAR (&field)[N], std::u16string_view text) {
  // The terminator comes from this fill and not from the copy below. The field is an array
  // reference, so sizeof covers all of it: 128 bytes for 64 units.
  std::memset(field, 0, sizeof field);
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), length * sizeof(WCHAR));
}

}  // namespace

CForms::CForms(HANDLE hPrinter, bool fLoadForms) {
  if (!fLoadForms) return;
  DWORD needed = 0;
  DWORD returned = 0;
  // Called without a buffer to learn the size, so ERROR_INSUFFICIENT_BUFFER is the expected
  // outcome and only other errors end the load.
  if (!EnumFormsW(hPrinter, 2, nullptr, 0, &needed, &returned) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    Q_TRACE(DebugMessageCategory::INFO, u"CForms: the forms database cannot be read (error %lu).", GetLastError());
    return;
  }
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(hPrinter, 2, buffer.data(), needed, &needed, &returned)) {
    Q_TRACE(DebugMessageCategory::INFO, u"CForms: the forms database cannot be read (error %lu).", GetLastError());
    return;
  }
  // The records' string pointers lead into buffer, so the texts must be copied before the
  // constructor returns and frees it.
  const auto* forms = reinterpret_cast<const FORM_INFO_2W*>(buffer.data());
  // The cap keeps the 16-bit form number from wrapping round to 0.
  const DWORD count = returned < std::numeric_limits<WORD>::max() ? returned : std::numeric_limits<WORD>::max();
  m_entries.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_2W& form = forms[i];
    std::u16string keyword;
    // Keywords are narrow text, widened byte by byte. The cast to BYTE keeps E9 at 0x00E9 where a
    // signed char would give 0xFFE9.
    for (const char* p = form.pKeyword; p != nullptr && *p != 0; ++p) keyword.push_back(static_cast<BYTE>(*p));
    Append(form.pName != nullptr ? std::u16string(form.pName) : std::u16string(), form.Flags, form.Size,
           form.ImageableArea, keyword);
  }
}

void CForms::Append(const std::u16string& name, DWORD flags, const SIZEL& size, const RECTL& area,
                    const std::u16string& keyword) {
  _QLV_FORM_INFO entry;
  std::memset(&entry, 0, sizeof entry);  // every byte of the table is written
  entry.wFormNumber = static_cast<WORD>(m_entries.size() + 1);
  entry.dwFlags = flags;
  entry.Size = size;
  entry.ImageableArea = area;
  PutText(entry.szName, name);
  PutText(entry.szKeyword, keyword);
  m_entries.push_back(entry);
  m_names.push_back(name);
}

const CForms::_QLV_FORM_INFO* CForms::GetFormW(int formNumber) const {
  if (formNumber < 1 || static_cast<std::size_t>(formNumber) > m_entries.size()) return nullptr;
  return &m_entries[static_cast<std::size_t>(formNumber) - 1];
}

const CForms::_QLV_FORM_INFO* CForms::GetFormW(const CQString& name) const {
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    if (platform::NamesEqual(m_names[i], name.View())) return &m_entries[i];
  }
  return nullptr;
}

bool CForms::AddFormW(HANDLE hPrinter, const FORM_INFO_1W& form) {
  // The spooler call takes a non-const pointer, so it gets a copy of the caller's record.
  FORM_INFO_1W copy = form;
  if (!::AddFormW(hPrinter, 1, reinterpret_cast<LPBYTE>(&copy))) {
    // Saved before tracing, which could itself change the last error, and put back for the caller.
    const DWORD error = GetLastError();
    Q_TRACE(DebugMessageCategory::INFO, u"CForms: the form \"%s\" was not added (error %lu).",
            CQString(form.pName), error);
    SetLastError(error);
    return false;
  }
  // With a full table the form is still in the spooler and the answer is still true, but no entry
  // is added here. FORM_INFO_1W carries no keyword, hence the empty one.
  if (m_entries.size() < std::numeric_limits<WORD>::max()) {
    Append(std::u16string(form.pName), form.Flags, form.Size, form.ImageableArea, std::u16string());
  }
  return true;
}

const BYTE* CForms::GetFormTable() const {
  return m_entries.empty() ? nullptr : reinterpret_cast<const BYTE*>(m_entries.data());
}

DWORD CForms::GetFormTableSize() const { return static_cast<DWORD>(m_entries.size() * sizeof(_QLV_FORM_INFO)); }
