// Whether the job annotation is wanted for a job, and on which pages: the
// decisions taken from the job's identification setting (feature 931), its
// N-up (215) and booklet (216) settings, the spooler's page counts and the
// page number. Pure decisions, so that every row of the rules is testable
// without a device context.
#pragma once

#include "platform/WinTypes.h"

namespace annotation {

// Values of the job identification setting (feature 931).
constexpr LONG JOB_IDENTIFICATION_UNSPECIFIED = 5001;
// The job is identified by a start sheet: no annotation.
constexpr LONG JOB_IDENTIFICATION_START_SHEET = 10184;
// The annotation once, on the job's first sheet.
constexpr LONG JOB_IDENTIFICATION_FIRST_SHEET = 10185;

// N-up values of feature 215: one page per sheet, then 2, 4, 6, 9 and 16.
constexpr LONG NUP_UNSPECIFIED = 5001;
constexpr LONG NUP_1 = 7240;
constexpr LONG NUP_2 = 7241;
constexpr LONG NUP_16 = 7245;

// Whether the job wants an annotation at all: not when the setting is
// unspecified or asks for a start sheet.
bool IsAnnotationWanted(LONG eJobIdentification);

struct AnnotationPageFacts {
  LONG eJobIdentification = JOB_IDENTIFICATION_UNSPECIFIED;
  LONG eNup = NUP_UNSPECIFIED;
  bool fBooklet = false;  // feature 216 present and true
  bool fSpooler = false;  // the plug-in renders in the spooler
  DWORD dwTotalPages = 0;   // the spooler's TotalPages of the job
  DWORD dwPagesPrinted = 0;  // and its PagesPrinted
  DWORD dwPage = 0;          // the page being sent, 1 for the first
};

// Whether the page gets the annotation of a job that wants one:
// - one page per sheet (or N-up unspecified): a booklet rendered in the
//   spooler asks the booklet layout (BookletLayoutInfo); a job identified
//   on its first sheet gets it on the layout's first sheet only, other
//   jobs on every page the layout allows. Without a booklet in the spooler,
//   a job identified on its first sheet gets it on page 1 only, other jobs
//   on every page.
// - s pages per sheet (7241 to 7245: 2, 4, 6, 9, 16): in the spooler, on
//   every page of a one-page job (TotalPages + PagesPrinted is 1); else, a
//   job identified on its first sheet on page s only; else on every page
//   when TotalPages is 1 and on every s-th page otherwise (the last page of
//   each full sheet). Outside the spooler, where the job's length is not
//   known yet, a job identified on its first sheet on pages 1 to s, other
//   jobs on every page.
// - any other N-up value: every page.
bool IsAnnotationPage(const AnnotationPageFacts& facts);

}  // namespace annotation
