// BookletLayoutInfo: what the plug-in core asks about the sheets of a
// booklet job while it renders the job's pages, before the booklet engine
// re-imposes the spooled job (BookletEngine.h).
//
// Built on the stack for one question from the job's page count (the
// spooler's TotalPages plus PagesPrinted) and whether the job is laid out
// in the second booklet form; neither changes an answer today, they are
// kept for the layouts that will need them.
#pragma once

#include "platform/WinTypes.h"

class BookletLayoutInfo {
 public:
  BookletLayoutInfo(DWORD dwTotalPages, bool fSecondForm) : m_dwTotalPages(dwTotalPages), m_fSecondForm(fSecondForm) {}

  // Whether the job annotation may be printed on the page (1 for the
  // first): always true, since the annotation is drawn on the document
  // page and the imposition carries it onto the sheet with the page.
  // fOnFirstSheet is set to whether the page is the one that opens the
  // booklet, page 1 (the annotation of a job that wants it once goes
  // there); any other page, 0 included, sets it false.
  bool CanPrintAnnotation(DWORD dwPage, bool& fOnFirstSheet) const;

  DWORD GetTotalPages() const { return m_dwTotalPages; }
  bool IsSecondForm() const { return m_fSecondForm; }

 private:
  DWORD m_dwTotalPages;
  bool m_fSecondForm;
};
