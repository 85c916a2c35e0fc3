// A job for the output and media field tests: the ticket model, a product,
// the job's public devmode and the printer's installed options, gathered
// into the inputs of the field groups.
#pragma once

#include <memory>

#include "complugins/ticket/QpifOutputFieldGroups.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "platform/Devmode.h"
#include "tests/complugins/ticket/TicketFieldsModel.h"

namespace tickettest {

class OutputFieldsJob {
 public:
  explicit OutputFieldsJob(const ProductFacts& facts = {}, std::initializer_list<int> unsupported = {});

  FeatureServices& Services() { return m_model->GetFeatureServices(); }
  // The printer's installed options: option 267 at the value.
  void SetDeviceCollationMode(LONG value);
  // The inputs over this job (no devmode mapper, no private devmode).
  qpifoutput::OutputFieldInputs Inputs();

  DEVMODEW devmode{};
  ULONGLONG pdlType = qpifoutput::PDL_POSTSCRIPT;
  ULONGLONG colorBits = qpifoutput::COLOR_BITS_COLOR;
  CQString applicationName;
  CQString applicationVersion;

 private:
  std::unique_ptr<DataModelManager> m_model;
  ProductData m_product;
  AttributeBytesIndexedList m_deviceOptions;
};

}  // namespace tickettest
