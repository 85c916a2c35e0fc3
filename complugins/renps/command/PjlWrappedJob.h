// The PJL wrapper of a job that the plug-in frames itself (controller
// families 8431 and 8434, product M145): the records of feature 0, emitted
// once and re-armed by a change, that open the job at the start of the
// stream - the universal exit language, "@PJL JOB NAME", the host login
// when the job asks for it, "@PJL ENTER LANGUAGE = POSTSCRIPT" unless the
// job's own header enters it - and the one that closes it at the end of the
// stream.
//
// Every name goes through the one guard of quoted PJL values
// (streamtext::QuotedPjlValue: no double quote, no control character, so no
// universal exit language, at most 255 bytes in the ANSI code page), so each
// PJL command stays one line and no name can end the job early.
#pragma once

class QPSInsertionCode;
class QPdlInsertionData;

namespace pjlwrapper {

// The saved-job name of the job line is cut to this many characters.
inline constexpr unsigned SAVED_JOB_NAME_CHARACTERS = 40;

// Adds the wrapper's records to the list, inside an update. For a saved job
// (type 7900) with a saved-job name the job line names that name; otherwise
// the job name, which then also becomes the generator's saved-job name.
void AddPjlWrapperRecords(QPSInsertionCode& generator, QPdlInsertionData& list);

}  // namespace pjlwrapper
