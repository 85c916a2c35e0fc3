/*
 * Owns one ticket model, product, devmode and option list per job and hands the field groups
 * pointers to them, so a group's writes can be read back through Services() afterwards.
 */
#include "tests/complugins/ticket/OutputFieldsJob.h"

#include "outside/Brannel/AttributeBytesRawList.h"

namespace tickettest {

OutputFieldsJob::OutputFieldsJob(const ProductFacts& facts, std::initializer_list<int> unsupported)
    : m_model(MakeTicketModel(unsupported)), m_product(MakeProduct(facts)) {
  devmode.dmSize = sizeof(DEVMODEW);
  devmode.dmFields = DM_ORIENTATION | DM_COPIES | DM_COLLATE;
  devmode.dmOrientation = DMORIENT_PORTRAIT;
  devmode.dmCopies = 1;
  devmode.dmCollate = DMCOLLATE_TRUE;
}

void OutputFieldsJob::SetDeviceCollationMode(LONG value) {
  AttributeBytesRawList options;
  options.AddOptionValue(267, value);
  m_deviceOptions.ImportFromRawList(options);
}

// The pointers refer to this job, which must outlive the result; pdlType and colorBits are copied,
// so set them first.
qpifoutput::OutputFieldInputs OutputFieldsJob::Inputs() {
  qpifoutput::OutputFieldInputs in;
  in.pServices = &Services();
  in.pProduct = &m_product;
  in.pDevmode = &devmode;
  in.pDeviceOptions = &m_deviceOptions;
  in.pdlType = pdlType;
  in.colorBits = colorBits;
  in.applicationName = applicationName;
  in.applicationVersion = applicationVersion;
  return in;
}

}  // namespace tickettest
