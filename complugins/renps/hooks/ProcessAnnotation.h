// The job annotation that the SendPage hook writes at the end of each page,
// before the core driver's SendPage: a short text given with the job as
// client job data (parameter 42, the text; parameter 43, the box, see
// AnnotationBox.h), printed in black 9-point Helvetica on a white box in a
// corner of the page (AnnotationBlock.h).
//
// For every page the call reads the job's settings, the spooler's record of
// the job (level 2: TotalPages and PagesPrinted) and the client job data
// anew; it keeps nothing. It decides whether the page gets the annotation
// (AnnotationGate.h), places the box at the printable area's upper left
// corner (or, for a landscape job of one page per sheet or a booklet,
// upside down at the lower right), and writes the block through the
// driver's DrvWriteSpoolBuf.
//
// Answers true when the block was written or the page wants none (the job
// does not want an annotation, the page is not one of its pages, or the
// spooler cannot describe the job); false, with a trace and nothing written,
// when parameter 42 or 43 is missing or 43 is unusable. status receives the
// write's HRESULT only when the block was handed to the driver; a failed
// write is reported as a failed assertion and still answers true. Without
// a public devmode nothing is written and the answer is true.
#pragma once

#include "platform/DeviceObject.h"
#include "platform/WinError.h"

class QOemPdevPs;

bool ProcessAnnotation(PDEVOBJ pdevobj, HRESULT& status, QOemPdevPs& state);
