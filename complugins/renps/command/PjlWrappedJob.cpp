/*
 * Frames a job in PJL by adding records to the insertion list, which are written later when the
 * driver reaches their points. Opening lines go to BEGINSTREAM in the order they must be read, and
 * the closing one to ENDSTREAM.
 */
#include "complugins/renps/command/PjlWrappedJob.h"

#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/streamtext/StreamTextGuards.h"
#include "platform/PrinterPluginModel.h"

namespace pjlwrapper {

namespace {

constexpr LONG kWrapperFeature = 0;

void AddRecord(QPdlInsertionData& list, const CQString& text, DWORD point) {
  PdlInsertion record;
  // A record that cannot be built is left out, and the remaining ones are still added.
  if (QPSInsertionCode::BuildPdlInsertion(record, kWrapperFeature, text, point, PDL_EMIT_ONCE_REARMED_BY_CHANGE, 0)) {
    list.AddOrUpdateItem(record);
  }
}

// A PJL line "<head>"<value>"\n" with the value made safe.
CQString QuotedLine(const WCHAR* head, const CQString& value) {
  // The head brings its own spacing: "@PJL JOB NAME = " with the value Report gives @PJL JOB NAME
  // = "Report" and a line feed.
  CQString line(head);
  line += u"\"";
  line += streamtext::QuotedPjlValue(value).View();
  line += u"\"\n";
  return line;
}

}  // namespace

void AddPjlWrapperRecords(QPSInsertionCode& generator, QPdlInsertionData& list) {
  AddRecord(list, CQString(u"\x1b%-12345X"), PSINJECT_BEGINSTREAM);
  CQString jobName;
  if (generator.m_eJobType == QPSInsertionCode::JOB_TYPE_SAVED && !generator.m_csSavedJobName.IsEmpty()) {
    // Only the job line gets the cut name; the generator's saved-job name keeps its full length.
    jobName = streamtext::CutOnCodePoint(generator.m_csSavedJobName, SAVED_JOB_NAME_CHARACTERS);
  } else {
    jobName = generator.m_csJobName;
    generator.m_csSavedJobName = jobName;
  }
  AddRecord(list, QuotedLine(u"@PJL JOB NAME = ", jobName), PSINJECT_BEGINSTREAM);
  if (generator.m_fHostLoginName) {
    // A login that the guard leaves empty names nobody: no line for it.
    const CQString login = streamtext::QuotedPjlValue(generator.m_csUserName);
    if (!login.IsEmpty()) AddRecord(list, QuotedLine(u"@PJL SET HOSTLOGINNAME=", login), PSINJECT_BEGINSTREAM);
  }
  if (!generator.m_fLanguageEnteredElsewhere) {
    // Added last of the opening records, because the printer reads what follows this line as
    // PostScript and no longer as PJL.
    AddRecord(list, CQString(u"@PJL ENTER LANGUAGE = POSTSCRIPT\n"), PSINJECT_BEGINSTREAM);
  }
  AddRecord(list, CQString(u"\x1b%-12345X@PJL EOJ\n\x1b%-12345X"), PSINJECT_ENDSTREAM);
}

}  // namespace pjlwrapper
