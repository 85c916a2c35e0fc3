// Where the output road hands its bytes: the PDEV's PDL-encryption state,
// which passes them to the spooler (or, for a walk-up copy, to a file)
// under the printer's named mutex, encrypting the job body when the job
// asks for it. The road reaches that state only through these calls.
//
// Results: the first failed write or cipher call is the call's result; the
// written count is set only on success.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class QOemPdev;

namespace outputroad {

// One buffer through the state to hTarget (a printer handle, or a file
// handle with fToFile).
HRESULT WriteThroughEncryption(QOemPdev& pdev, HANDLE hTarget, const BYTE* pBuffer, DWORD dwLength,
                               DWORD* pdwWritten, bool fToFile);
// The end of a job: the cipher stream is ended and every held byte written
// to hTarget. S_OK when nothing was held.
HRESULT FinishJobThroughEncryption(QOemPdev& pdev, HANDLE hTarget, bool fToFile);
// The printer whose mutex serialises the state's writes, also when they go
// to a file.
void SerialiseOnPrinter(QOemPdev& pdev, const CQString& printerName);
// Turns the body encryption on with the job's password.
void EnableEncryption(QOemPdev& pdev, const CQString& password);
// A watermark side job passes every byte in the clear.
void SetEncryptionBypass(QOemPdev& pdev, bool fBypass);

}  // namespace outputroad
