// The forms database's storage: forms/forms.def in the machine directory
// (the format of PrinterTextFile.h), one [Form] section per form in the
// database's order:
//
//   [Forms]
//   Format = 1
//
//   [Form]
//   Name = "Letter"
//   Flags = BUILTIN                    USER, BUILTIN or PRINTER
//   Size = 215900 279400               thousandths of a millimetre
//   ImageableArea = 0 0 215900 279400  left top right bottom
//   Keyword = "QLV_A4Tab"              optional: the form's keyword (ASCII)
//
// While the file does not exist the database is the built-in set, and the
// first change writes it whole. Changes run under forms/forms.lock; a file
// that cannot be read is reported (ERROR_INVALID_DATA) and never written over.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct FormRecord {
  std::u16string name;
  DWORD flags = 0;
  SIZEL size{};
  RECTL imageableArea{};
  std::string keyword;  // printable ASCII, empty when none
};

// The longest keyword a form may have.
constexpr std::size_t kMaxFormKeywordLength = 63;

// The standard forms: position k (from 1) is the Windows paper number k.
const std::vector<FormRecord>& BuiltInForms();

std::filesystem::path FormsDatabaseFile();

DWORD ReadForms(std::vector<FormRecord>& forms);
// Reads the forms under the lock and writes them back when `change`
// answers ERROR_SUCCESS.
DWORD ChangeForms(const std::function<DWORD(std::vector<FormRecord>&)>& change);

}  // namespace platform
