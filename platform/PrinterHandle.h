// Printer handles: kernel-table objects for an open printer (or for the
// print server, opened with no printer name), with the access granted, the
// printer's definition and data hive, and the document being written.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/HandleTable.h"
#include "platform/PrinterDefinition.h"
#include "platform/RegistryHiveFile.h"
#include "platform/SpoolerFailures.h"

namespace platform {

// A document between StartDocPrinterW and EndDocPrinter.
struct OpenDocument {
  DWORD jobId = 0;
  int fd = -1;             // the job's byte file, open for appending
  ULONGLONG written = 0;   // bytes stored so far
  DWORD pages = 0;
  bool inPage = false;
  std::u16string outputFile;
};

class PrinterHandleObject : public KernelObject {
 public:
  // A printer handle; without a definition, the print server's handle.
  PrinterHandleObject(std::optional<PrinterDefinition> printer, std::filesystem::path folder, DWORD access,
                      std::u16string datatype);
  ~PrinterHandleObject() override;  // an open document is ended as by EndDocPrinter
  const char* KindName() const override { return "printer"; }

  bool IsServer() const { return !m_printer; }
  const PrinterDefinition& Printer() const { return *m_printer; }
  const std::filesystem::path& Folder() const { return m_folder; }
  DWORD Access() const { return m_access; }
  bool CanAdminister() const;
  const std::u16string& Datatype() const { return m_datatype; }

  // The printer's data hive (printers/<name>/data.hive), first filled from
  // the definition's printer data sections.
  std::shared_ptr<registry::RegistryHiveFile> Data();

  // The failures in force now: the definition's and the test settings'.
  SpoolerFailureSettings Failures() const;

  // Guards the open document.
  std::mutex& DocumentMutex() { return m_documentMutex; }
  std::optional<OpenDocument>& Document() { return m_document; }

 private:
  std::optional<PrinterDefinition> m_printer;
  std::filesystem::path m_folder;
  DWORD m_access;
  std::u16string m_datatype;
  std::mutex m_dataMutex;
  std::shared_ptr<registry::RegistryHiveFile> m_data;
  std::mutex m_documentMutex;
  std::optional<OpenDocument> m_document;
};

// The object behind a printer handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<PrinterHandleObject> LookupPrinterHandle(HANDLE handle);
// The same, but a server handle is refused with ERROR_INVALID_HANDLE too.
std::shared_ptr<PrinterHandleObject> LookupPrinterOnlyHandle(HANDLE handle);

// Ends the handle's open document (caller holds DocumentMutex): completes
// the job, or deletes it when `abort`. Answers a Win32 error number.
DWORD FinishDocument(PrinterHandleObject& printer, bool abort);

}  // namespace platform
