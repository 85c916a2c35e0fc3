// The job ticket as DSC comment lines: the block of the job's settings
// (DscJobTicket.h), appended behind what the ticket buffer already holds.
#include "complugins/job/RenBase.h"
#include "complugins/ticket/DscJobTicket.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"

bool RenBase::GenerateDscCommentTicket(DataModelManager& dataModel, ByteBuffer& ticket) {
  const std::string block = ticket::MakeDscJobTicket(dataModel.GetFeatureServices());
  ticket.append(reinterpret_cast<const BYTE*>(block.data()), static_cast<DWORD>(block.size()));
  return true;
}
