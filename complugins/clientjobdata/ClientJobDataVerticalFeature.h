// ClientJobDataVerticalFeature: copies a job's client job data (the list of
// typed parameters a client application attached to the job, read through
// the utility library's ClientJobDataReaderWriter) into the per-PDEV item
// store at the start of the job's first page, each parameter under its own
// item id, so that the ticket builder, the job user name, the output road,
// the insertion generators and the page-start decisions find them there.
//
// Only the facts given with a job are taken (IsItemSettableFromOutside): a
// parameter of any other id is skipped with a trace naming the id and is
// not counted. A later parameter of the same id replaces the earlier one's
// item. Traces name an id and, for a text, its length, never a value: the
// list may carry the secure-print passcode (item 30) and account secrets
// (items 26 and 27).
#pragma once

#include "outside/Brannel/ClientJobDataReaderWriter.h"
#include "platform/DeviceObject.h"
#include "platform/WinTypes.h"

class QOemPdev;

class ClientJobDataVerticalFeature : public ClientJobDataReaderWriter {
 public:
  // Reads the job's list (ClientJobDataReaderWriter).
  ClientJobDataVerticalFeature(HANDLE hPrinter, DWORD dwJobId);
  ~ClientJobDataVerticalFeature() override;

  // The StartPage hook's step: on page 1 reads the list of the PDEVOBJ's
  // printer and the job and copies it into pdev; answers the number of
  // values copied. On any other page answers 0 and reads nothing.
  static DWORD Handle_STARTPAGE(PDEVOBJ pdevobj, QOemPdev& pdev, DWORD dwJobId, DWORD dwPage);

  // Stores every "L" and "S" parameter with an id other than 0 that the
  // list gives a value for; answers how many were stored.
  DWORD CopyParametersToOemPdev(QOemPdev& pdev);
};
