// The machine a per-job ticket benchmark runs on: a temporary machine
// directory whose driver folder holds the built modules the job needs (a
// stand-in of the plug-in, whose folder the plug-in's code takes for its
// own; Ostrel; the workflow libraries) and the colour office sample model
// grown to an office's size, and two printers on that model: one that gets
// the XML ticket and one whose installed options ask for the DSC comment
// form. It also holds the job: a PostScript devmode with an application's
// settings, as the job brings it before the print-time validation.
#pragma once

#include <array>
#include <memory>

#include "bench/ticket/GrownOfficeModel.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/ProductData.h"
#include "platform/WinTypes.h"
#include "tests/support/TempMachineDirectory.h"

namespace ticketbench {

enum class TicketForm { Xml = 0, Dsc = 1 };

class TicketBenchMachine {
 public:
  // Throws std::runtime_error when the machine cannot be made (a module
  // that is not built, a model the reader refuses, a printer that does not
  // open).
  explicit TicketBenchMachine(const ModelGrowth& growth = {});
  ~TicketBenchMachine();
  TicketBenchMachine(const TicketBenchMachine&) = delete;
  TicketBenchMachine& operator=(const TicketBenchMachine&) = delete;

  // The printer of the form, opened for use as a job's handle is.
  HANDLE Printer(TicketForm form) const { return m_printers[static_cast<int>(form)]; }
  ProductData* Product(TicketForm form) const { return m_products[static_cast<int>(form)].get(); }
  // The job's whole devmode (public part, core part, block).
  const ByteBuffer& JobDevmode() const { return m_jobDevmode; }
  // The job's settings in the grown model (top-level features).
  int ModelFeatures() const { return m_modelFeatures; }

  // The driver's capability bits and the ticket's colour bits, as the
  // plug-in hands them to the ticket builder.
  ULONGLONG PdlType() const;
  ULONGLONG ColorBits(TicketForm form) const;

 private:
  testsupport::TempMachineDirectory m_machine;
  HMODULE m_hPluginStandIn = nullptr;
  std::array<HANDLE, 2> m_printers{};
  std::array<std::unique_ptr<ProductData>, 2> m_products;
  ByteBuffer m_jobDevmode;
  int m_modelFeatures = 0;
};

}  // namespace ticketbench
