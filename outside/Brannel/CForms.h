// CForms: the spooler's forms database as one table of fixed entries, read
// when the object is made.
//
// Forms are numbered from 1 in the database's order; for the predefined
// forms the number is the Windows paper number (DMPAPER_*). Each entry is a
// _QLV_FORM_INFO of 292 bytes whose first 16-bit field is the form number.
// Every byte of the table is written, padding and unused name units too
// (zero), so the table of one database is the same bytes in every process
// and its CRC can be compared between them. The count is 16-bit: a database
// of more forms keeps the first 65535.
//
// Names are cut to 63 units in the entry; lookups by name compare the whole
// name without case, as the spooler does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/Forms.h"
#include "platform/WinTypes.h"

class CForms {
 public:
  static constexpr int FORM_NAME_UNITS = 64;
  static constexpr int FORM_KEYWORD_UNITS = 64;

  struct _QLV_FORM_INFO {
    WORD wFormNumber;  // 1-based position in the database
    WORD wReserved;
    DWORD dwFlags;        // FORM_USER (0), FORM_BUILTIN (1) or FORM_PRINTER (2)
    SIZEL Size;           // thousandths of a millimetre
    RECTL ImageableArea;  // thousandths of a millimetre
    WCHAR szName[FORM_NAME_UNITS];
    WCHAR szKeyword[FORM_KEYWORD_UNITS];  // the form's keyword, empty when none
    DWORD dwReserved;
  };

  // fLoadForms: read the database now; otherwise the table stays empty.
  // A handle that reaches no forms database leaves it empty too.
  CForms(HANDLE hPrinter, bool fLoadForms);
  CForms(const CForms&) = delete;
  CForms& operator=(const CForms&) = delete;

  WORD GetCount() const { return static_cast<WORD>(m_entries.size()); }
  // The form with this number; null for any number outside 1..count
  // (paper numbers come from applications and may be anything).
  const _QLV_FORM_INFO* GetFormW(int formNumber) const;
  // The form of this name, compared without case; null when there is none.
  const _QLV_FORM_INFO* GetFormW(const CQString& name) const;

  // Adds a form to the spooler's forms database (FORM_USER or FORM_PRINTER;
  // the spooler refuses a name it has, or a bad size). On success the form
  // joins the end of the table and the answer is true; on refusal nothing
  // changes, the spooler's error is left as the last error and the answer
  // is false.
  bool AddFormW(HANDLE hPrinter, const FORM_INFO_1W& form);

  // The table: count entries of 292 bytes.
  const BYTE* GetFormTable() const;
  DWORD GetFormTableSize() const;

 private:
  void Append(const std::u16string& name, DWORD flags, const SIZEL& size, const RECTL& area,
              const std::u16string& keyword);

  std::vector<_QLV_FORM_INFO> m_entries;
  std::vector<std::u16string> m_names;  // the whole names, for lookups
};

static_assert(sizeof(CForms::_QLV_FORM_INFO) == 292, "the entries of the form table are 292 bytes");
static_assert(offsetof(CForms::_QLV_FORM_INFO, wFormNumber) == 0 && offsetof(CForms::_QLV_FORM_INFO, dwFlags) == 4 &&
              offsetof(CForms::_QLV_FORM_INFO, Size) == 8 && offsetof(CForms::_QLV_FORM_INFO, ImageableArea) == 16 &&
              offsetof(CForms::_QLV_FORM_INFO, szName) == 32 && offsetof(CForms::_QLV_FORM_INFO, szKeyword) == 160 &&
              offsetof(CForms::_QLV_FORM_INFO, dwReserved) == 288);
