/*
 * Collects the fax data that private escapes deliver during rendering and puts the cover sheet
 * into the spool stream. The escape handler checks a payload in full before storing it. If the
 * cover sheet is already due when it arrives, the escape writes it at once; otherwise it waits for
 * a call of WritePendingOutput. EnablePDEVHandler has to come first, because it supplies the
 * driver interface for that write.
 */
#include "complugins/features/LanFaxVerticalFeature.h"

#include <string_view>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/FeatureEscapeCodes.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/LittleEndian.h"
#include "platform/WinError.h"

namespace {

// Whether a recipient list holds the records its count announces.
bool RecipientListFits(const BYTE* bytes, ULONG size) {
  if (size < LanFaxVerticalFeature::RECIPIENT_COUNT_SIZE) return false;
  const ULONGLONG count = platform::ReadLittle32(bytes);
  // The 64-bit count keeps the product from wrapping: 42107523 records would need 4294967346
  // bytes, which is 50 in 32 bits and would pass for a short payload. Two records need 4 + 2 * 102
  // = 208 bytes.
  return LanFaxVerticalFeature::RECIPIENT_COUNT_SIZE + count * LanFaxVerticalFeature::RECIPIENT_RECORD_SIZE <= size;
}

}  // namespace

LanFaxVerticalFeature::LanFaxVerticalFeature() {
  for (int i = 0; i < 5; ++i) m_asPreferenceNames[i] = PREFERENCE_NAMES[i];
}

LanFaxVerticalFeature::~LanFaxVerticalFeature() = default;

HRESULT LanFaxVerticalFeature::EnablePDEVHandler(PDEVOBJ pdevobj, QDevmode& devmode, DEVINFO* pDevInfo,
                                                 IPrintOemDriverPS* pDriver, ULONGLONG ullDriverCapabilities,
                                                 DWORD dwControllerFamily) {
  Q_ASSERT(pdevobj != 0);
  m_pDriverInterface = pDriver;
  m_ullDriverCapabilities = ullDriverCapabilities;
  m_dwControllerFamily = dwControllerFamily;
  // With an empty attribute list the job type keeps its earlier value, 0 on a fresh object.
  if (!devmode.IsAttributeBytesListEmpty()) {
    m_lJobType = devmode.GetOptionValueFromAttributeBytes(FEATURE_JOB_TYPE);
    if (m_lJobType == JOB_TYPE_LAN_FAX && pDevInfo != nullptr) pDevInfo->flGraphicsCaps |= GCAPS_DONTJOURNAL;
  }
  m_fCoverSheetDue = false;
  m_fCoverSheetDone = false;
  return S_OK;
}

ULONG LanFaxVerticalFeature::EscapeHandler(PDEVOBJ pdevobj, QOemPdev* pPdev, ULONG iEsc, ULONG cjIn, PVOID pvIn,
                                           ULONG cjOut, PVOID pvOut) {
  std::unique_ptr<ByteBuffer>* slot = nullptr;
  switch (iEsc) {
    case QLV_ESC_FAX_RECIPIENTS:
      slot = &m_pRecipients;
      break;
    case QLV_ESC_FAX_COVER_SHEET:
      slot = &m_pCoverSheet;
      break;
    case QLV_ESC_FAX_OPTIONS:
      slot = &m_pFaxOptions;
      break;
    case QLV_ESC_FAX_CONFIRMATION_EMAIL:
      // No slot, so the once-only check is skipped and a later address text replaces the earlier
      // one.
      break;
    default:
      return static_cast<ULONG>(E_NOTIMPL);
  }
  Q_ASSERT(pdevobj != 0);
  Q_ASSERT(pPdev != 0);
  const BYTE* input = static_cast<const BYTE*>(pvIn);
  bool valid = input != nullptr && cjIn > 0 && FeatureEscapes::IsReplyRequestValid(cjOut, pvOut);
  if (valid && slot != nullptr) valid = !*slot;
  if (valid && iEsc == QLV_ESC_FAX_RECIPIENTS) valid = RecipientListFits(input, cjIn);
  if (valid && iEsc == QLV_ESC_FAX_OPTIONS) valid = cjIn >= OPTIONS_FIXED_SIZE;
  if (!valid) {
    // A refused request can still get a reply: cjOut 4 with a pointer is invalid, yet receives
    // four zero bytes.
    FeatureEscapes::WriteReplyWord(cjOut, pvOut, 0);
    return static_cast<ULONG>(E_FAIL);
  }
  if (slot != nullptr) {
    *slot = std::make_unique<ByteBuffer>(input, cjIn);
  } else {
    // Text in the process code page up to its end (or a stray zero byte).
    std::string_view text(reinterpret_cast<const char*>(input), cjIn);
    text = text.substr(0, text.find('\0'));
    m_sConfirmationEmail = CQString::FromMultiByte(text, 0);
  }
  FeatureEscapes::WriteReplyWord(cjOut, pvOut, 1);
  // The write's result is dropped: the escape reports that the payload was taken, not that it was
  // printed.
  if (iEsc == QLV_ESC_FAX_COVER_SHEET && m_fCoverSheetDue) WritePendingOutput(pdevobj, pPdev);
  return static_cast<ULONG>(S_OK);
}

HRESULT LanFaxVerticalFeature::WritePendingOutput(PDEVOBJ pdevobj, QOemPdev* pPdev) {
  if (m_fCoverSheetDone) return E_FAIL;
  if (!m_pCoverSheet) {
    // Past page 1 the chance is gone; setting the flag keeps a sheet that arrives later from
    // landing in the middle of the job.
    if (pPdev != nullptr && pPdev->m_dwPageNumber > 1) m_fCoverSheetDone = true;
    return E_FAIL;
  }
  // Released whatever the write gives: the cover sheet goes once at most.
  std::unique_ptr<ByteBuffer> coverSheet = std::move(m_pCoverSheet);
  m_fCoverSheetDone = true;
  if (m_pDriverInterface == nullptr || coverSheet->isEmpty()) return E_FAIL;
  DWORD written = 0;
  return m_pDriverInterface->DrvWriteSpoolBuf(pdevobj, coverSheet->getLpbyte(), coverSheet->getDword(), &written);
}

// The driver interface and job type are not taken over; they come from this object's own
// EnablePDEVHandler.
void LanFaxVerticalFeature::TakeDataFrom(LanFaxVerticalFeature& old) {
  if (&old == this) return;
  m_pCoverSheet = std::move(old.m_pCoverSheet);
  m_pRecipients = std::move(old.m_pRecipients);
  m_pFaxOptions = std::move(old.m_pFaxOptions);
  m_sConfirmationEmail = old.m_sConfirmationEmail;
  m_fCoverSheetDue = false;
  m_fCoverSheetDone = false;
}

void LanFaxVerticalFeature::ReleaseData() {
  m_pCoverSheet.reset();
  m_pRecipients.reset();
  m_pFaxOptions.reset();
  m_pDriverInterface = nullptr;
}
