// The private escapes through which the maker's own code asks about the
// job's settings (0xF4357568 to 0xF4357571). Each answers from the job's
// document properties (QDevmode) and, for the imageable area, from the
// layout's adjustment of the printer's product data.
//
//   0xF4357568  in: feature id; out: the option value (4 bytes)  1 / E_FAIL
//   0xF4357569  in: feature id; out: the integer value (4 bytes) 1 / E_FAIL
//   0xF435756A  not a query: E_NOTIMPL (other handlers, the core driver)
//   0xF435756B  in: feature id; out: the boolean value (1 byte)  1 / E_FAIL
//   0xF435756C  in: feature id; the option value itself (also for an
//               absent feature: the data model's unspecified value)
//   0xF435756D  in: feature id; the integer value itself
//   0xF435756E  in: collection 477 or 478; the paper size of its media
//               collection, tenths of a millimetre, width in the low and
//               length in the high 16 bits; E_FAIL when absent, or when a
//               side is not finite or not within 0 to 65535 once rounded
//   0xF435756F  in: feature id; 1 or 0: for 776 whether the product allows
//               a colour change in a document, else the boolean value
//   0xF4357570  in: collection 477 or 478; the page-size option (168) of
//               its media collection; E_FAIL when absent
//   0xF4357571  in: width and length of a paper area (two 32-bit numbers);
//               the imageable area, width low and length high 16 bits
//
// Inputs and outputs are little-endian 32-bit numbers. An input or output
// that is missing or shorter than the query needs answers E_FAIL; nothing
// is written to an output then, nor for an absent feature.
#pragma once

#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "platform/DeviceObject.h"
#include "platform/WinTypes.h"

namespace ddihook {

constexpr ULONG ESCAPE_QUERY_OPTION = 0xF4357568;
constexpr ULONG ESCAPE_QUERY_INTEGER = 0xF4357569;
constexpr ULONG ESCAPE_QUERY_NOT_A_QUERY = 0xF435756A;
constexpr ULONG ESCAPE_QUERY_BOOLEAN = 0xF435756B;
constexpr ULONG ESCAPE_QUERY_OPTION_ANSWER = 0xF435756C;
constexpr ULONG ESCAPE_QUERY_INTEGER_ANSWER = 0xF435756D;
constexpr ULONG ESCAPE_QUERY_PAPER_SIZE = 0xF435756E;
constexpr ULONG ESCAPE_QUERY_TRUE = 0xF435756F;
constexpr ULONG ESCAPE_QUERY_PAGE_SIZE_OPTION = 0xF4357570;
constexpr ULONG ESCAPE_QUERY_IMAGEABLE_AREA = 0xF4357571;

inline bool IsSettingsQueryEscape(ULONG iEsc) {
  return iEsc >= ESCAPE_QUERY_OPTION && iEsc <= ESCAPE_QUERY_IMAGEABLE_AREA;
}

// The answer to one of the queries; E_NOTIMPL (0x80004001) for 0xF435756A.
ULONG AnswerSettingsQuery(PDEVOBJ pdevobj, QOemPdevPs& state, QDevmode& job, ULONG iEsc, ULONG cjIn, PVOID pvIn,
                          ULONG cjOut, PVOID pvOut);

}  // namespace ddihook
