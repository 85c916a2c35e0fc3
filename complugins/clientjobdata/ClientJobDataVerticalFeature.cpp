/*
 * Moves the parameters attached to a job into the PDEV's item store when page 1 starts.
 * Handle_STARTPAGE makes a temporary reader for the printer and job, which lives only for that
 * call. CopyParametersToOemPdev walks the parsed list for types and ids, then fetches each value
 * by id through the base class.
 */
#include "complugins/clientjobdata/ClientJobDataVerticalFeature.h"

#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"

ClientJobDataVerticalFeature::ClientJobDataVerticalFeature(HANDLE hPrinter, DWORD dwJobId)
    : ClientJobDataReaderWriter(hPrinter, dwJobId) {}

ClientJobDataVerticalFeature::~ClientJobDataVerticalFeature() = default;

DWORD ClientJobDataVerticalFeature::Handle_STARTPAGE(PDEVOBJ pdevobj, QOemPdev& pdev, DWORD dwJobId, DWORD dwPage) {
  if (dwPage != 1) return 0;
  ClientJobDataVerticalFeature reader(pdevobj != nullptr ? pdevobj->hPrinter : nullptr, dwJobId);
  return reader.CopyParametersToOemPdev(pdev);
}

DWORD ClientJobDataVerticalFeature::CopyParametersToOemPdev(QOemPdev& pdev) {
  DWORD count = 0;
  for (const Parameter& parameter : ParseParameterList(GetParameterList())) {
    if ((parameter.type != u'L' && parameter.type != u'S') || parameter.id == 0) continue;
    // This test comes before the fetch and SetItem, so a client's list cannot overwrite items that
    // the job is not allowed to supply.
    if (!IsItemSettableFromOutside(parameter.id)) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"Client Job Data:  Skipping item %d at _STARTPAGE: it is not a fact given with the job.", parameter.id);
      continue;
    }
    if (parameter.type == u'S') {
      CQString text;
      if (!GetStringFromParameterList(parameter.id, text)) continue;
      pdev.SetItem(parameter.id, text);
      Q_TRACE(DebugMessageCategory::INFO,
              u"Client Job Data:  Adding string %d (%d characters) to OEMPDEV at _STARTPAGE", parameter.id,
              text.GetLength());
    } else {
      LONG number = 0;
      if (!GetLongFromParameterList(parameter.id, number)) continue;
      // The item keeps the bit pattern: a parameter of -1 is stored as 0xFFFFFFFF.
      pdev.SetItem(parameter.id, static_cast<DWORD>(number));
      Q_TRACE(DebugMessageCategory::INFO, u"Client Job Data:  Adding long %d to OEMPDEV at _STARTPAGE",
              parameter.id);
    }
    // Counts stores, not distinct items: two entries with the same id add 2.
    ++count;
  }
  if (count == 0) {
    Q_TRACE(DebugMessageCategory::INFO, u"Client Job Data:  0 values found to process for JobId=%u at _STARTPAGE",
            GetJobId());
  }
  return count;
}
