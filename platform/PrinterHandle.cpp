#include "platform/PrinterHandle.h"

#include "platform/SpoolerPrinters.h"

namespace platform {

PrinterHandleObject::PrinterHandleObject(std::optional<PrinterDefinition> printer, std::filesystem::path folder,
                                         DWORD access, std::u16string datatype)
    : m_printer(std::move(printer)), m_folder(std::move(folder)), m_access(access), m_datatype(std::move(datatype)) {}

PrinterHandleObject::~PrinterHandleObject() {
  std::lock_guard<std::mutex> guard(m_documentMutex);
  if (!m_document) return;
  try {
    FinishDocument(*this, false);
  } catch (...) {
    // Closing a handle never fails; the job keeps what was written.
  }
}

bool PrinterHandleObject::CanAdminister() const { return (m_access & PRINTER_ACCESS_ADMINISTER) != 0; }

std::shared_ptr<registry::RegistryHiveFile> PrinterHandleObject::Data() {
  std::lock_guard<std::mutex> guard(m_dataMutex);
  if (!m_data) {
    std::filesystem::path definitionFile = m_folder / "printer.def";
    registry::HiveOptions options;
    options.fileMode = 0644;
    // While the hive is not written yet it is read from the definition,
    // again whenever the definition changes, so a definition edited before
    // the first change is what readers see.
    options.seedFile = definitionFile;
    options.seed = [definitionFile](registry::RegistryKeyNode& root) -> LONG {
      PrinterDefinition definition;
      DWORD error = ReadPrinterDefinition(definitionFile, definition);
      if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
      root = definition.printerData;
      return ERROR_SUCCESS;
    };
    m_data = registry::OpenHiveFile(m_folder / "data.hive", options);
  }
  return m_data;
}

SpoolerFailureSettings PrinterHandleObject::Failures() const {
  if (!m_printer) return {};
  return CombineFailures(m_printer->failures, SpoolerFailures::For(m_printer->name));
}

std::shared_ptr<PrinterHandleObject> LookupPrinterHandle(HANDLE handle) {
  return LookupHandleAs<PrinterHandleObject>(handle);
}

std::shared_ptr<PrinterHandleObject> LookupPrinterOnlyHandle(HANDLE handle) {
  auto printer = LookupPrinterHandle(handle);
  if (printer && printer->IsServer()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return printer;
}

}  // namespace platform
