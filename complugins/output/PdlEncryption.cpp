/*
 * Passes a job's bytes to a printer or file and encrypts the body on the way. With encryption on,
 * each buffer is appended to the held bytes, the splitter plans which of them go out in clear,
 * which go through the cipher and which wait, and ProcessHeld carries that plan out. FinishJob
 * runs the same path once more with the end-of-job mark and then resets the state for the next
 * job. Splitter phase, held bytes and cipher stream describe one position in the job and must
 * advance together, which happens under the printer's mutex. Password and cipher mode have to be
 * set before the first body bytes.
 */
#include "complugins/output/PdlEncryption.h"

#include <new>

#include "complugins/output/PdlEncryptionPassPhrase.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QMutex.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Guid.h"
#include "platform/WinError.h"

namespace {

// Holds the printer's output mutex for one call.
class OutputMutexHold {
 public:
  explicit OutputMutexHold(QMutex& mutex) : m_oMutex(mutex) {
    // The wait can run out, so the caller must ask Held() before it writes. The destructor
    // releases only a mutex that was obtained.
    m_fHeld = m_oMutex.WaitWithRetry(PDLEncryption::MUTEX_WAIT_STEP_MS, PDLEncryption::MUTEX_WAIT_LIMIT_MS);
  }
  ~OutputMutexHold() {
    if (m_fHeld) m_oMutex.Release();
  }
  OutputMutexHold(const OutputMutexHold&) = delete;
  OutputMutexHold& operator=(const OutputMutexHold&) = delete;
  bool Held() const { return m_fHeld; }

 private:
  QMutex& m_oMutex;
  bool m_fHeld = false;
};

constexpr QelvoReportSite HANDLE_WRITE_PRINTER_SITE{__FILE__, __LINE__, "PDLEncryption::HandleWritePrinter"};
constexpr QelvoReportSite FINISH_JOB_SITE{__FILE__, __LINE__, "PDLEncryption::FinishJob"};

}  // namespace

PDLEncryption::PDLEncryption() = default;
PDLEncryption::~PDLEncryption() = default;

// The printer's mutex, opened once per printer name and kept open: each
// call only waits for it and releases it. Without a printer name yet, a
// printer target names it.
QMutex& PDLEncryption::OutputMutex(HANDLE hTarget, bool fToFile) {
  // Only a printer handle can be asked for its name; for a file target the name has to come from
  // outside beforehand.
  if (m_sPrinterName.IsEmpty() && !fToFile) m_sPrinterName = Printer(hTarget).GetPrinterName();
  if (!m_pMutex || m_sMutexPrinterName.Compare(m_sPrinterName) != 0) {
    // The old mutex is closed before the new one is opened, and the name is recorded last. If
    // opening throws, m_pMutex stays null and the next call tries again.
    m_pMutex.reset();
    m_pMutex = std::make_unique<QMutex>(QelvoUtilities::GetUniqueMutexName(m_sPrinterName, MUTEX_USE));
    m_sMutexPrinterName = m_sPrinterName;
  }
  return *m_pMutex;
}

HRESULT PDLEncryption::MutexNotObtained() {
  Q_UNREACHABLE(u"PDLEncryption_HandleWritePrinter failed to release it's mutex after 10 seconds!");
  m_sLastFailure = u"The printer's output mutex was not obtained within 10 seconds";
  return E_FAIL;
}

void PDLEncryption::SetPassword(const CQString& password) {
  // An empty password would be no key at all: the pass phrase stays.
  m_fPasswordIsPassPhrase = password.IsEmpty();
  m_sPassword = password;
}

QuendalEncryption* PDLEncryption::GetEncryptionEngine() {
  // The cipher mode is read only when the engine is made, so a later change does not reach an
  // existing engine. The header flag is handed over on each call.
  if (!m_pCipher) m_pCipher = QlvSharedPtr<QuendalEncryption>(new QuendalEncryption(true, true, m_dwCipherMode));
  m_pCipher->SetEmitHeaders(m_fHeaderFlag);
  return m_pCipher.get();
}

void PDLEncryption::Failed(const CQString& why) {
  m_sLastFailure = why;
  Q_ASSERT(false, u"%s", why);
}

bool PDLEncryption::ResolvePassword(CQString& password) {
  if (!m_fPasswordIsPassPhrase) {
    password = m_sPassword;
    return true;
  }
  // The setting is read once per state, at the first body bytes.
  if (m_sPassPhrase.IsEmpty()) {
    CQString error;
    if (!PdlEncryptionPassPhrase::Load(m_sPassPhrase, error)) {
      Failed(error);
      return false;
    }
  }
  password = m_sPassPhrase;
  return true;
}

void PDLEncryption::DropFront(DWORD count) {
  if (count == 0) return;
  ByteBuffer& held = *m_pHeldBytes;
  // count must not exceed the held count, or this unsigned subtraction wraps. With 10 bytes held
  // and count 4, the 6 bytes from offset 4 are copied into a new buffer before it replaces the old
  // one.
  const DWORD rest = held.getDword() - count;
  ByteBuffer remaining(rest == 0 ? nullptr : held.getLpbyte() + count, rest);
  held = std::move(remaining);
}

HRESULT PDLEncryption::Write(HANDLE hTarget, bool fToFile, const BYTE* pBytes, DWORD dwCount) {
  DWORD written = 0;
  return fToFile ? WriteToFile(hTarget, pBytes, dwCount, &written) : WriteToPrinter(hTarget, pBytes, dwCount, &written);
}

// Carries out the splitter's plan for the held bytes. The first failure is
// the result; a write that fails still takes its bytes out of the held ones.
HRESULT PDLEncryption::ProcessHeld(HANDLE hTarget, bool fToFile, bool fEndOfJob) {
  ByteBuffer& held = *m_pHeldBytes;
  // The plan's counts follow one another from the front, so each part is dropped before the next
  // is read. With 100 bytes held, clearHead 30 and encryptCount 64, 30 go out in clear, the next
  // 64 are encrypted and 6 stay held for the next call.
  const PdlSplitPlan plan = m_oSplitter.Plan(held.getLpbyte(), held.getDword(), fEndOfJob);
  if (plan.fHeaderFailed) {
    m_oSplitter.Fail();
    held.clear();
    Failed(fEndOfJob ? CQString(u"The encrypted job ended before the line end after \"@PJL ENTER LANGUAGE\"; "
                                u"nothing of its body was written")
                     : CQString(u"The encrypted job held more than 4 MiB before the line end after \"@PJL ENTER "
                                u"LANGUAGE\"; nothing of its body was written"));
    return E_FAIL;
  }
  HRESULT result = S_OK;
  auto note = [&result](HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  };
  if (plan.clearHead > 0) {
    note(Write(hTarget, fToFile, held.getLpbyte(), plan.clearHead));
    DropFront(plan.clearHead);
    m_oSplitter.EnterBody();
  }
  // A final plan runs the cipher even with nothing left to encrypt, because the stream still has
  // to be ended.
  if (plan.encryptCount > 0 || plan.fFinal) {
    CQString password;
    // This return skips Commit and leaves the body held. The clear head is already dropped and
    // EnterBody called, so a later call does not send the head twice.
    if (!ResolvePassword(password)) return FAILED(result) ? result : E_FAIL;
    ByteBuffer out;
    const bool encrypted =
        GetEncryptionEngine()->EncryptByteBuffer(held.getLpbyte(), plan.encryptCount, out, password, plan.fFinal);
    // The local copy is emptied before the result is looked at, so both outcomes pass through
    // here.
    password.Empty();
    if (!encrypted) {
      Failed(CQString(u"The cipher of the job body failed; the body's bytes stay held"));
      return FAILED(result) ? result : E_FAIL;
    }
    note(Write(hTarget, fToFile, out.getLpbyte(), out.getDword()));
    // These bytes go even if the write failed: the cipher has already taken them in, and keeping
    // them would encrypt them a second time.
    DropFront(plan.encryptCount);
  }
  if (plan.clearTail > 0) {
    note(Write(hTarget, fToFile, held.getLpbyte(), plan.clearTail));
    DropFront(plan.clearTail);
  }
  m_oSplitter.Commit(plan);
  return result;
}

HRESULT PDLEncryption::HandleWritePrinter(HANDLE hTarget, const BYTE* pBuffer, DWORD dwLength, DWORD* pdwWritten,
                                          bool fToFile) {
  HRESULT result = S_OK;
  m_sLastFailure.Empty();
  const bool completed = QelvoReports::RunGuarded(HANDLE_WRITE_PRINTER_SITE, [&] {
    OutputMutexHold hold(OutputMutex(hTarget, fToFile));
    if (!hold.Held()) {
      result = MutexNotObtained();
      return;
    }
    if (dwLength > 0 && pBuffer == nullptr) {
      result = E_POINTER;
      return;
    }
    if (!m_fEnabled || m_fBypass) {
      // The sinks add to the count, so it starts from the caller's: 100 before and 50 written
      // gives 150. Bytes held for an encrypted job are not touched on this path.
      DWORD written = pdwWritten != nullptr ? *pdwWritten : 0;
      result = fToFile ? WriteToFile(hTarget, pBuffer, dwLength, &written)
                       : WriteToPrinter(hTarget, pBuffer, dwLength, &written);
      if (SUCCEEDED(result) && pdwWritten != nullptr) *pdwWritten = written;
      return;
    }
    if (m_oSplitter.Phase() == PdlStreamPhase::Failed) {
      m_sLastFailure = u"The encrypted job failed before; nothing more of it is written";
      result = E_FAIL;
      return;
    }
    if (!m_pHeldBytes) m_pHeldBytes = QlvSharedPtr<ByteBuffer>(new ByteBuffer());
    m_pHeldBytes->append(pBuffer, dwLength);
    result = ProcessHeld(hTarget, fToFile, false);
    // The whole buffer counts as taken, although part of it may still be held and the encrypted
    // output may differ in size.
    if (SUCCEEDED(result) && pdwWritten != nullptr) *pdwWritten = dwLength;
  });
  if (!completed && SUCCEEDED(result)) {
    // The exception was reported; the result so far stands.
    if (pdwWritten != nullptr) *pdwWritten = dwLength;
  }
  return result;
}

HRESULT PDLEncryption::FinishJob(HANDLE hTarget, bool fToFile) {
  HRESULT result = S_OK;
  m_sLastFailure.Empty();
  const bool completed = QelvoReports::RunGuarded(FINISH_JOB_SITE, [&] {
    // A bypassed side job ends here, so the held bytes, splitter phase and open cipher stream of
    // the encrypted job around it survive.
    if (!m_fEnabled || m_fBypass) return;
    const PdlStreamPhase phase = m_oSplitter.Phase();
    const bool nothingHeld = GetHeldCount() == 0;
    if (phase == PdlStreamPhase::Failed) {
      m_sLastFailure = u"The encrypted job failed before; nothing more of it is written";
      result = E_FAIL;
    } else if (!(nothingHeld && (phase == PdlStreamPhase::Header || phase == PdlStreamPhase::AfterBody))) {
      OutputMutexHold hold(OutputMutex(hTarget, fToFile));
      if (!hold.Held()) {
        result = MutexNotObtained();
        return;
      }
      if (!m_pHeldBytes) m_pHeldBytes = QlvSharedPtr<ByteBuffer>(new ByteBuffer());
      result = ProcessHeld(hTarget, fToFile, true);
    }
    // The next job of this state starts with its own header and cipher
    // stream; what a failed job still held goes with it.
    m_oSplitter.StartNewJob();
    if (m_pHeldBytes) m_pHeldBytes->clear();
    // A stream still open here belongs to a job that did not reach its end, and the next job must
    // not continue it. An engine whose stream is closed is kept.
    if (m_pCipher && m_pCipher->IsStreamOpen()) m_pCipher.reset();
  });
  if (!completed) result = E_FAIL;
  return result;
}

// Lets a new state continue a job in mid-stream. Cipher and held bytes are taken over as shared
// pointers while the splitter's position is copied, so the old state must write no more of the
// job. The mutex is not carried; OutputMutex opens it again from the printer name.
void PDLEncryption::CarryStateFrom(const PDLEncryption& old) {
  m_fEnabled = old.m_fEnabled;
  m_fBypass = old.m_fBypass;
  m_dwCipherMode = old.m_dwCipherMode;
  m_fHeaderFlag = old.m_fHeaderFlag;
  m_oSplitter.CarryFrom(old.m_oSplitter);
  m_sPrinterName = old.m_sPrinterName;
  m_sPassword = old.m_sPassword;
  m_fPasswordIsPassPhrase = old.m_fPasswordIsPassPhrase;
  m_sPassPhrase = old.m_sPassPhrase;
  m_pCipher = old.m_pCipher;
  m_pHeldBytes = old.m_pHeldBytes;
}

bool PDLEncryption::GenerateJobPassword(ByteBuffer& out) {
  constexpr DWORD CAPACITY = 260;
  out.clear();
  out.resize(CAPACITY * sizeof(WCHAR));
  GUID guid{};
  if (FAILED(CoCreateGuid(&guid))) return false;
  WCHAR text[CAPACITY] = {};
  const int characters = StringFromGUID2(guid, text, static_cast<int>(CAPACITY));
  if (characters <= 0) return false;
  // StringFromGUID2 counts the closing null, so the usual 39 characters give 78 bytes, terminator
  // included.
  out.setWithLpbyte(reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(characters) * sizeof(WCHAR));
  return true;
}

// Encrypts the job's password under the pass phrase, not under the password given to SetPassword,
// and turns body encryption on even when it then fails. An empty result means failure, with the
// reason in m_sLastFailure.
ByteBuffer PDLEncryption::EncryptJobPassword(const CQString& jobPassword) {
  m_fEnabled = true;
  m_sLastFailure.Empty();
  CQString phrase;
  CQString error;
  if (!PdlEncryptionPassPhrase::Load(phrase, error)) {
    Failed(error);
    return ByteBuffer();
  }
  ByteBuffer encrypted = GetEncryptionEngine()->EncryptString(phrase, jobPassword);
  phrase.Empty();
  if (encrypted.isEmpty()) Failed(CQString(u"The cipher of the job password failed"));
  return encrypted;
}

// The salt belongs to the current engine, so it has to be fetched before FinishJob drops that
// engine; afterwards this call would make a new one.
void PDLEncryption::GetSalt(ByteBuffer& out) { GetEncryptionEngine()->GetSaltValueUsedForEncryption(out); }
