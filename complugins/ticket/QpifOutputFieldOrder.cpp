/*
 * Runs the output and media groups in a fixed order over one set of inputs; the copies group fills
 * the results before the resolution group is handed them to read.
 */
#include "complugins/ticket/QpifOutputFieldGroups.h"

namespace qpifoutput {

OutputFieldResults ApplyOutputFieldGroups(const OutputFieldInputs& in) {
  OutputFieldResults out;
  // Groups such as ApplyOutputFormat dereference pServices untested, so a null one ends here with
  // the default results.
  if (in.pServices == nullptr) return out;
  ApplyOutputFormat(in);
  ApplyColorDefault(in);
  ApplyCopiesAndCollation(in, out);
  ApplyResolutionAndSampleConversion(in, out);
  ApplyMediaTypeTranslation(in);
  ApplySeparatorMediaSize(in);
  ApplyMediaValueCopy(in);
  ApplyApplicationName(in);
  ApplyPdlTypeAndVersion(in);
  ApplyOrientationAndFeed(in, out);
  ApplySides(in);
  ApplyFoldDimensions(in);
  return out;
}

}  // namespace qpifoutput
