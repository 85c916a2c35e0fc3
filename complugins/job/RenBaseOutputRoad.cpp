// The output road of RenBase: every buffer of a job, from the plug-in's
// WritePrinter to the spooler or into the job's redirect file.
#include <cstring>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/output/OutputRoadSink.h"
#include "complugins/output/RedirectFiles.h"
#include "complugins/pdev/PdevState.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/HandleTable.h"

namespace {

// Data-model numbers of the encryption decision: the job type and its
// secure-print value, the body-encryption switch, the passcode and the
// devmode's backup passcode.
constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr LONG VAL_JOB_TYPE_SECURE_PRINT = 7891;
constexpr AttributeBytesFeatureId FEAT_PDL_ENCRYPTION = 1057;
constexpr AttributeBytesFeatureId FEAT_JOB_PASSWORD = 960;
constexpr AttributeBytesFeatureId FEAT_JOB_PASSWORD_BACKUP = 965;
// The walk-up workflow's number.
constexpr DWORD WORKFLOW_TYPE_WALK_UP = 2;
// The last byte of the end-of-job buffer.
constexpr BYTE CTRL_D = 0x04;

bool HasItem(QOemPdev& pdev, LONG id) {
  DWORD value = 0;
  return pdev.GetItem(id, value);
}

}  // namespace

HRESULT RenBase::HandleWritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten,
                                    bool fEndOfJob) {
  if (pdevobj == nullptr) {
    if (pBuf == nullptr && cbBuffer == 0) return S_OK;
    Q_ASSERT(pdevobj, u"The base driver should never pass a NULL pdevobj in this case. Cannot recover. Returning "
                      u"E_FAIL.");
    return E_FAIL;
  }
  QOemPdev* pPdev = PdevStateOf(pdevobj);
  // A device context without the plug-in's state, or bytes promised
  // without a buffer, cannot be written.
  if (pPdev == nullptr || (pBuf == nullptr && cbBuffer != 0)) return E_FAIL;
  QOemPdev& pdev = *pPdev;
  const auto* pBytes = static_cast<const BYTE*>(pBuf);

  m_oWorkflowWrapper.InitializeWorkflowIfNotAlreadyInitialized(pdevobj->hPrinter);
  if (!pdev.m_fPdlEncryptionDecided) DecidePdlEncryption(pdevobj, pdev);

  if (HasItem(pdev, QOEMPDEV_ITEM_REFUSE_OUTPUT)) {
    if (m_hRedirectFile != nullptr && m_hRedirectFile != INVALID_HANDLE_VALUE) CloseHandle(m_hRedirectFile);
    m_hRedirectFile = nullptr;
    // A refused job still ends: the object's next job takes its first-buffer
    // decisions afresh and never inherits this job's redirect state.
    if (fEndOfJob) {
      m_fFirstBufferHandled = false;
      m_sRedirectFilePath.Empty();
      m_fRedirectUnavailable = false;
    }
    return E_FAIL;
  }
  if (HasItem(pdev, QOEMPDEV_ITEM_REDIRECT_JOB) && m_hRedirectFile == nullptr && !m_fRedirectUnavailable) {
    OpenRedirectFile(pdev);
  }

  HRESULT hr = S_OK;
  const bool fRedirected = m_hRedirectFile != nullptr;
  if (fRedirected) {
    hr = WriteToRedirectFile(pBytes, cbBuffer, pcbWritten, fEndOfJob);
  } else {
    hr = outputroad::WriteThroughEncryption(pdev, pdevobj->hPrinter, pBytes, cbBuffer, pcbWritten, false);
  }

  if (fEndOfJob) {
    if (fRedirected) hr = EndRedirectedJob(pdevobj, pdev, cbBuffer, pcbWritten, hr);
    // Nothing held is lost: the cipher stream ends and the held bytes go
    // out with the job. After a failure they stay for DisablePDEV.
    if (SUCCEEDED(hr)) hr = outputroad::FinishJobThroughEncryption(pdev, pdevobj->hPrinter, false);
    m_fFirstBufferHandled = false;
    // A path remembered from this job must never stand for a later job's
    // file.
    m_sRedirectFilePath.Empty();
    m_fRedirectUnavailable = false;
  }
  return hr;
}

void RenBase::DecidePdlEncryption(PDEVOBJ pdevobj, QOemPdev& pdev) {
  // Without the job's devmode there are no settings that ask for it.
  pdev.m_fPdlEncryptionDecided = 1;
  pdev.m_fPdlEncryptionEnabled = 0;
  if (pdevobj->pPublicDM == nullptr) return;
  QDevmode devmode(pdevobj->pPublicDM);
  if (devmode.GetOptionValueFromAttributeBytes(FEAT_JOB_TYPE) != VAL_JOB_TYPE_SECURE_PRINT ||
      !devmode.GetBooleanValueFromAttributeBytes(FEAT_PDL_ENCRYPTION)) {
    return;
  }
  pdev.m_fPdlEncryptionEnabled = 1;

  bool fFound = false;
  CQString password = devmode.GetStringValueFromAttributeBytes(FEAT_JOB_PASSWORD, &fFound);
  if (!fFound || password.IsEmpty()) {
    pdev.GetItem(QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE, password);
    if (password.IsEmpty()) {
      Q_TRACE(DebugMessageCategory::INFO, u"Secure Print passcode not found in ClientJob Data. Falling back to "
                                          u"FEAT_JOB_PASSWORD_BACKUP in devmode.");
      password = devmode.GetStringValueFromAttributeBytes(FEAT_JOB_PASSWORD_BACKUP);
    }
  }
  pdev.m_sJobPassword = password;
  outputroad::EnableEncryption(pdev, password);
}

void RenBase::OpenRedirectFile(QOemPdev& pdev) {
  // A later buffer of the same job appends to the file the job already
  // has; any other path is not the plug-in's to open.
  CQString path;
  pdev.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, path);
  HANDLE hFile = INVALID_HANDLE_VALUE;
  if (outputroad::IsRedirectFilePath(path)) {
    hFile = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
      Q_TRACE(DebugMessageCategory::INFO, u"Walkup Workflow: Attempting to open to existing file %s",
              path.GetString());
    }
  }
  if (hFile == INVALID_HANDLE_VALUE) {
    path = outputroad::CreateRedirectFile();
    if (!path.IsEmpty()) {
      hFile = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    }
    if (hFile == INVALID_HANDLE_VALUE) {
      if (!path.IsEmpty()) DeleteFileW(path);
      Q_UNREACHABLE(u"No redirect file can be made for the job (error %u); it is printed without post-processing.",
                    GetLastError());
      m_fRedirectUnavailable = true;
      return;
    }
    m_sRedirectFilePath = path;
    pdev.SetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, path);
    Q_TRACE(DebugMessageCategory::INFO, u"Redirecting Job to Temp File: %s", path.GetString());
  }
  SetFilePointer(hFile, 0, nullptr, FILE_END);
  m_hRedirectFile = hFile;
}

HRESULT RenBase::WriteToRedirectFile(const BYTE* pBuffer, DWORD cbBuffer, PDWORD pcbWritten, bool fEndOfJob) {
  DWORD toWrite = cbBuffer;
  DWORD leftOut = 0;
  if (fEndOfJob) {
    if (cbBuffer > 0 && pBuffer[cbBuffer - 1] == CTRL_D) {
      toWrite = cbBuffer - 1;
      leftOut = 1;
    } else {
      Q_ASSERT(false, u"HandleWritePrinter():  The last character of the next WritePrinter() packet after the end "
                      u"of file flag has been set should be a CTRL-D.  This was not found.  Data may have been lost, "
                      u"and/or post-processing may have occurred before the final WritePrinter() callback!");
    }
  }
  DWORD done = 0;
  while (done < toWrite) {
    DWORD written = 0;
    if (!WriteFile(m_hRedirectFile, pBuffer + done, toWrite - done, &written, nullptr) || written == 0) {
      Q_TRACE(DebugMessageCategory::INFO, u"Walkup Workflow: Writing to printer file buffer result FAIL");
      return E_FAIL;
    }
    done += written;
  }
  if (pcbWritten != nullptr) *pcbWritten = done + leftOut;
  Q_TRACE(DebugMessageCategory::INFO, u"Walkup Workflow: Writing to printer file buffer result OK");
  return S_OK;
}

HRESULT RenBase::EndRedirectedJob(PDEVOBJ pdevobj, QOemPdev& pdev, DWORD cbBuffer, PDWORD pcbWritten, HRESULT hr) {
  CloseHandle(m_hRedirectFile);
  m_hRedirectFile = nullptr;

  DWORD lValue = 0;
  if (!pdev.GetItem(QOEMPDEV_ITEM_POST_PROCESSING_BEGUN, lValue)) {
    pdev.SetItem(QOEMPDEV_ITEM_POST_PROCESSING_BEGUN, DWORD{1});
  } else {
    Q_ASSERT(lValue != 1, u"WritePrinter received another packet after the temp spool file has been closed and "
                          u"post-processing has begun, so the file was not complete!");
  }

  // The job's file: where item 6 now points, when that is a redirect file
  // (the file moves there), else the file this road made.
  CQString path;
  pdev.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, path);
  if (!m_sRedirectFilePath.IsBlank() && path.CompareNoCase(m_sRedirectFilePath) != 0) {
    if (outputroad::IsRedirectFilePath(path) && outputroad::IsRedirectFilePath(m_sRedirectFilePath)) {
      DeleteFileW(path);
      MoveFileW(m_sRedirectFilePath, path);
    } else {
      path = m_sRedirectFilePath;
    }
  }
  if (!outputroad::IsRedirectFilePath(path)) return E_FAIL;

  ProcessVerticalFeaturesRequiringJobRedirection(pdevobj, &pdev, path);

  CQString walkUpText;
  pdev.GetItem(QOEMPDEV_ITEM_WALKUP_TEXT, walkUpText);
  const bool fWalkUpCopy = IsWalkUpWorkflow() && walkUpText.IsBlank();
  if (fWalkUpCopy && pdev.m_fPdlEncryptionEnabled) {
    if (SUCCEEDED(hr)) {
      hr = outputroad::RewriteThroughEncryption(pdev, path, Printer(pdevobj->hPrinter).GetPrinterName());
    }
    // A walk-up file that could not be encrypted never leaves in the clear:
    // it stays where it is and the call fails.
    if (FAILED(hr)) return hr;
  } else if (!fWalkUpCopy && !pdev.m_fPdevHandlesCopies && SUCCEEDED(hr)) {
    hr = outputroad::StreamFileThroughEncryption(pdev, path, pdevobj->hPrinter, false);
    if (SUCCEEDED(hr) && pcbWritten != nullptr) *pcbWritten = cbBuffer;
  }

  HRESULT hrHandOff = E_NOTIMPL;
  if (m_oWorkflowWrapper.IsWorkflowInitialized()) {
    WorkflowBase* pWorkflow = m_oWorkflowWrapper.GetWorkflowPtr();
    hrHandOff = pWorkflow->ProcessRedirectedJobFile(pdevobj->hPrinter, &pdev, m_oWorkflowWrapper.GetProductDataObj(),
                                                    &path);
  }
  if (hrHandOff != E_NOTIMPL) return hr;

  // The library did not take the file. A job whose copies the plug-in
  // makes itself still has to reach the printer: once per copy, each a
  // whole job through the encryption state.
  if (!fWalkUpCopy && pdev.m_fPdevHandlesCopies && SUCCEEDED(hr)) {
    for (DWORD copy = 0; copy < pdev.m_dwJobCopies && SUCCEEDED(hr); ++copy) {
      hr = outputroad::StreamFileThroughEncryption(pdev, path, pdevobj->hPrinter, false);
      if (SUCCEEDED(hr)) hr = outputroad::FinishJobThroughEncryption(pdev, pdevobj->hPrinter, false);
    }
    if (SUCCEEDED(hr) && pcbWritten != nullptr) *pcbWritten = cbBuffer;
  }
  DeleteFileW(path);
  return hr;
}

bool RenBase::IsWalkUpWorkflow() {
  if (!m_oWorkflowWrapper.IsWorkflowInitialized()) return false;
  try {
    return m_oWorkflowWrapper.GetWorkFlowType() == WORKFLOW_TYPE_WALK_UP;
  } catch (const std::exception&) {
    return false;
  }
}
