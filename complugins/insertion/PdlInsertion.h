// PdlInsertion: one piece of text that the plug-in injects into the print
// stream: the feature that produced it, its bytes, the insertion point at
// which it is due, and the emission mode that says on which pages and how
// often. Generators fill a record and hand it to the insertion list
// (QPdlInsertionData::AddOrUpdateItem); the list keeps its own copies.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "platform/WinTypes.h"

// Insertion points of the system's own, beside the PostScript injection
// indices (PSINJECT_*).
// Due both at BEGINSETUP (16) and at BEGINPAGESETUP (101).
constexpr DWORD PDL_POINT_SETUP_AND_PAGE_SETUP = 5001;
// Written by the command dispatcher at BEGINSTREAM before all else: the
// generators' PJL job header.
constexpr DWORD PDL_POINT_PJL_HEADER = 5002;
// Due at DOCNEEDEDRES (5) and ORIENTATION (8): under the once-only modes
// whichever the driver calls first gets the record.
constexpr DWORD PDL_POINT_DOC_RESOURCES_OR_ORIENTATION = 5003;

// Emission modes. p is the page number (1 for the first page), N the pages
// per sheet, N2 twice N for a duplex job and N otherwise; a page is the
// first of a sheet when (p - 1) is a multiple of the divisor named.
enum PdlEmissionMode : DWORD {
  // Once; an update replaces the bytes only.
  PDL_EMIT_ONCE = 1,
  // Once; re-armed by every update.
  PDL_EMIT_ONCE_REARMED_BY_EVERY_UPDATE = 2,
  // Once; re-armed when an update brings different bytes.
  PDL_EMIT_ONCE_REARMED_BY_CHANGE = 3,
  // Once; re-armed when any record's bytes changed in an update, which
  // replaces this one's bytes only.
  PDL_EMIT_ONCE_REARMED_BY_ANY_CHANGE = 4,
  // Once, on page 2 or later; re-armed by every update, but a visit on page
  // 1 cancels the re-arming.
  PDL_EMIT_ONCE_FROM_PAGE_2 = 5,
  // The same from page 3 on; a visit on page 1 or 2 cancels.
  PDL_EMIT_ONCE_FROM_PAGE_3 = 6,
  // Once on every page; an update does not repeat it on the same page.
  PDL_EMIT_EVERY_PAGE = 7,
  // On the first page of each sheet (divisor N2); cannot be updated.
  PDL_EMIT_EVERY_SHEET = 8,
  // On page 1 only, once.
  PDL_EMIT_FIRST_PAGE = 9,
  // Once on every page from page 2 on.
  PDL_EMIT_EVERY_PAGE_FROM_PAGE_2 = 10,
  // On the first page of each sheet side (divisor N) from page 2 on, except
  // at the record's first look after an update.
  PDL_EMIT_EVERY_SIDE_FROM_PAGE_2 = 11,
  // The same with divisor N2.
  PDL_EMIT_EVERY_SHEET_FROM_PAGE_2 = 12,
  // Once, on page 2 or later; re-armed by every update, page 1 cannot
  // cancel it.
  PDL_EMIT_ONCE_FROM_PAGE_2_KEPT = 13,
  // The same from page 3 on.
  PDL_EMIT_ONCE_FROM_PAGE_3_KEPT = 14,
  // Once and never twice on the same page; re-armed when an update brings
  // different bytes.
  PDL_EMIT_ONCE_PER_PAGE_REARMED_BY_CHANGE = 15,
};

class PdlInsertion {
 public:
  // The valid modes lie strictly between the two limits.
  static constexpr DWORD _eLowerLimit = 0;
  static constexpr DWORD _eUpperLimit = 16;

  PdlInsertion() = default;
  PdlInsertion(const PdlInsertion&) = default;
  PdlInsertion& operator=(const PdlInsertion&) = default;
  virtual ~PdlInsertion();

  // The data-model feature that produced the text, or a number of the
  // generator's own (0 or negative); records of 0 are only taken while the
  // list is first built.
  LONG iFeatUniqueId = 0;
  // The bytes to write, in the output code page, without a terminator.
  ByteBuffer oPdl;
  // A PostScript injection index or one of the PDL_POINT_* above.
  DWORD dwInsertionPoint = 0;
  DWORD eMode = PDL_EMIT_ONCE_REARMED_BY_EVERY_UPDATE;
  // Written since it was last armed.
  BYTE fEmitted = 0;
  // Set on every record when an update ends; cleared by the page rules of
  // modes 11 and 12 and when an update replaces the record.
  BYTE fFreshFromUpdate = 0;
  // The page at which the record's page rule last looked at it.
  DWORD dwLastPage = 0;
  // An update may give the record another mode without a coding-error
  // report; set when it is written under modes 1 to 4 or 15.
  BYTE fIgnoreEmodeChange = 0;
};
