// The job ticket as DSC comment lines. Not written yet: the buffer is left
// as it was.
#include "complugins/job/RenBase.h"

bool RenBase::GenerateDscCommentTicket(DataModelManager& /*dataModel*/, ByteBuffer& /*ticket*/) { return true; }
