// PDLEncryption: the per-PDEV state through which every output buffer of a
// job reaches the spooler (or, for a walk-up copy, a file), encrypting the
// job body when the job asks for it.
//
// The stream of an encrypted job (PdlEncryptionSplitter.h): the PJL header
// in the clear up to and with the line end after "@PJL ENTER LANGUAGE",
// the body as one cipher stream of QuendalEncryption, then the closing UEL
// and everything after it in the clear. A state that is not enabled, or
// whose bypass flag is set, passes every byte through unchanged.
//
// Serialisation: all output of one printer passes one machine-wide named
// mutex (named from the PDEV's printer, also when the target is a file),
// whichever PDEV, thread or process writes it; each call holds it for the
// call only and waits at most 10 seconds for it (then E_FAIL, nothing
// written).
//
// Results: the first failed write or cipher call is the call's result; the
// written count is set to the whole length of the call's bytes only on
// success. Nothing held is lost: FinishJob, at the end of every job, ends
// the cipher stream and writes what is held; an encrypted job whose header
// never ended (or held more than PdlEncryptionSplitter::HEADER_CAP before
// its end) fails, and no body byte then leaves in the clear. The cipher
// password is the job's when set, else the pass phrase setting
// (PdlEncryptionPassPhrase.h); without a valid setting such a body fails
// with an error naming it. Passwords never reach a trace.
//
// Concurrency: one state is used by its PDEV's rendering thread only.
#pragma once

#include <memory>

#include "complugins/output/PdlEncryptionSplitter.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/QMutex.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Brannel/QuendalEncryption.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class PDLEncryption {
 public:
  // The mutex's use in its name, and how it is waited for.
  static constexpr const WCHAR* MUTEX_USE = u"PDLEncryption_HandleWritePrinter";
  static constexpr DWORD MUTEX_WAIT_STEP_MS = 100;
  static constexpr DWORD MUTEX_WAIT_LIMIT_MS = 10000;

  PDLEncryption();
  ~PDLEncryption();
  PDLEncryption(const PDLEncryption&) = delete;
  PDLEncryption& operator=(const PDLEncryption&) = delete;

  // One buffer of the job through the state, to the printer (WritePrinter
  // on hTarget) or, with fToFile, to a file (WriteFile). pdwWritten
  // receives dwLength on success and is left alone on failure.
  HRESULT HandleWritePrinter(HANDLE hTarget, const BYTE* pBuffer, DWORD dwLength, DWORD* pdwWritten, bool fToFile);
  // The end of a job: ends the cipher stream, writes every held byte, and
  // makes the state ready for the header of a next job. E_FAIL when a write
  // or the cipher fails, when the header's line end never came, or when
  // the stream had failed before; S_OK with nothing to do.
  HRESULT FinishJob(HANDLE hTarget, bool fToFile);

  // The sinks: a count of 0 is S_OK without a call. Every byte is written,
  // retrying short writes; the bytes written are added to *pdwCount (when
  // given). E_FAIL when the spooler or file refuses or stops taking bytes.
  static HRESULT WriteToPrinter(HANDLE hPrinter, const BYTE* pBytes, DWORD dwCount, DWORD* pdwCount);
  static HRESULT WriteToFile(HANDLE hFile, const BYTE* pBytes, DWORD dwCount, DWORD* pdwCount);

  // The cipher object, made on first use with the header switch on and the
  // cipher mode; each call copies the header flag into its header switch.
  // Throws std::bad_alloc when it cannot be made.
  QuendalEncryption* GetEncryptionEngine();

  void SetEnabled(bool fEnabled) { m_fEnabled = fEnabled; }
  bool IsEnabled() const { return m_fEnabled; }
  void SetBypass(bool fBypass) { m_fBypass = fBypass; }
  bool IsBypass() const { return m_fBypass; }
  // The job's own password (the passcode or the per-job password); the
  // pass phrase setting is used until one is set.
  void SetPassword(const CQString& password);
  bool HasJobPassword() const { return !m_fPasswordIsPassPhrase; }
  // The printer whose mutex serialises the output; when empty at the first
  // call, taken from a printer target's handle.
  void SetPrinterName(const CQString& printerName) { m_sPrinterName = printerName; }
  const CQString& GetPrinterName() const { return m_sPrinterName; }
  void SetCipherMode(DWORD dwMode) { m_dwCipherMode = dwMode; }
  // The ticket took the salt: the body's cipher output carries no header.
  void ClearHeaderFlag() { m_fHeaderFlag = false; }
  bool GetHeaderFlag() const { return m_fHeaderFlag; }

  // A per-job password: a new GUID's braced text as UTF-16 with its NUL
  // (78 bytes). False, out left at 520 bytes, when no GUID can be made.
  static bool GenerateJobPassword(ByteBuffer& out);
  // Turns encryption on and answers the job password encrypted under the
  // pass phrase setting (with header and salt); empty when the setting or
  // the cipher fails (LastFailure says why).
  ByteBuffer EncryptJobPassword(const CQString& jobPassword);
  // The salt of the body's cipher stream, with the header switch refreshed.
  void GetSalt(ByteBuffer& out);

  // ResetPDEV: this (new) state takes over the old one's stream: enabled,
  // bypass, cipher mode, header flag, phase and search offset, printer
  // name and password; it shares the old one's cipher object and held
  // bytes (its own are released).
  void CarryStateFrom(const PDLEncryption& old);

  // What is read by tests, the host and the road.
  PdlStreamPhase GetPhase() const { return m_oSplitter.Phase(); }
  DWORD GetHeldCount() const { return m_pHeldBytes ? m_pHeldBytes->getDword() : 0; }
  // The last failure's explanation (empty after a successful call); it
  // never holds a password.
  const CQString& LastFailure() const { return m_sLastFailure; }

 private:
  HRESULT ProcessHeld(HANDLE hTarget, bool fToFile, bool fEndOfJob);
  HRESULT Write(HANDLE hTarget, bool fToFile, const BYTE* pBytes, DWORD dwCount);
  bool ResolvePassword(CQString& password);
  void Failed(const CQString& why);
  void DropFront(DWORD count);
  QMutex& OutputMutex(HANDLE hTarget, bool fToFile);
  // Reports that the output mutex was not obtained in time; E_FAIL.
  HRESULT MutexNotObtained();

  PdlEncryptionSplitter m_oSplitter;
  bool m_fEnabled = false;
  QlvSharedPtr<QuendalEncryption> m_pCipher;
  QlvSharedPtr<ByteBuffer> m_pHeldBytes;
  CQString m_sPrinterName;
  CQString m_sPassword;
  bool m_fPasswordIsPassPhrase = true;
  // The pass phrase setting once read (empty until a body needs it).
  CQString m_sPassPhrase;
  bool m_fBypass = false;
  DWORD m_dwCipherMode = QuendalEncryption::MODE_AES_256_CBC_PBKDF2;
  bool m_fHeaderFlag = true;
  CQString m_sLastFailure;
  // The printer's output mutex, kept open between calls.
  std::unique_ptr<QMutex> m_pMutex;
  CQString m_sMutexPrinterName;
};
