// The DevMode modes of the driver's plug-in interface on the plug-in's
// private block: its size, its defaults (with the paper of the user's
// country), and converting or merging a block that comes in.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "complugins/devmode/QDevmode.h"
#include "complugins/devmode/QDevmodeBlockBytes.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Locale.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WideNumbers.h"
#include "platform/WinError.h"

namespace {

namespace Layout = QPrivateDevmodeLayout;

// Country codes (LOCALE_ICOUNTRY) whose default paper is Letter: the United
// States and Canada, and the Americas south of them.
bool UsesLetterPaper(int countryCode) {
  return (countryCode >= 0 && countryCode <= 2) || (countryCode >= 50 && countryCode <= 59) ||
         (countryCode >= 500 && countryCode <= 599);
}

int UserCountryCode() {
  constexpr int COUNTRY_CODE_CHARACTERS = 7;
  WCHAR text[COUNTRY_CODE_CHARACTERS] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, COUNTRY_CODE_CHARACTERS) == 0) text[0] = 0;
  return _wtoi(text);
}

void SetFormName(DEVMODEW& devmode, const WCHAR* formName) {
  std::memset(devmode.dmFormName, 0, sizeof devmode.dmFormName);
  for (int i = 0; i < CCHFORMNAME - 1 && formName[i] != 0; ++i) devmode.dmFormName[i] = formName[i];
}

// The user's country's default paper, into a public devmode.
void SetDefaultPaper(DEVMODEW& devmode) {
  if (UsesLetterPaper(UserCountryCode())) {
    devmode.dmPaperSize = DMPAPER_LETTER;
    devmode.dmPaperLength = 2794;
    devmode.dmPaperWidth = 2159;
    SetFormName(devmode, u"Letter");
  } else {
    devmode.dmPaperSize = DMPAPER_A4;
    devmode.dmPaperLength = 2970;
    devmode.dmPaperWidth = 2100;
    SetFormName(devmode, u"A4");
  }
  devmode.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
  devmode.dmFields |= DM_PAPERSIZE;
  devmode.dmICMMethod = DMICMMETHOD_DEVICE;
}

// How many bytes of the incoming block the caller really has: those up to
// the end of the incoming devmode (dmSize + dmDriverExtra), where the block
// lies. A block outside the incoming devmode, or given without one, has no
// stated size, so none of it is read.
DWORD IncomingBlockBytes(const OEMDMPARAM& param) {
  const auto* block = static_cast<const BYTE*>(param.pOEMDMIn);
  const auto* devmode = reinterpret_cast<const BYTE*>(param.pPublicDMIn);
  if (devmode == nullptr || block == nullptr) return 0;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(devmode);
  const std::uintptr_t end = start + param.pPublicDMIn->dmSize + param.pPublicDMIn->dmDriverExtra;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
  if (at < start || at >= end) return 0;
  return static_cast<DWORD>(std::min<std::uintptr_t>(end - at, Layout::SIZE));
}

// The driver's buffer for the outgoing block must hold a whole block: a
// smaller one is refused with ERROR_INSUFFICIENT_BUFFER before anything is
// written.
bool OutgoingBufferHoldsABlock(const OEMDMPARAM& param) {
  if (param.cbBufSize >= Layout::SIZE) return true;
  Q_TRACE(DebugMessageCategory::INFO,
          u"DevMode(): the buffer for the private devmode holds %lu bytes, less than the %lu of the block; nothing "
          u"written.",
          param.cbBufSize, Layout::SIZE);
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return false;
}

}  // namespace

HRESULT QDevmode::handleSizeOrDefaultOEMDevMode(DWORD dwMode, OEMDMPARAM* pOemDMParam) {
  if (dwMode == OEMDM_SIZE) {
    pOemDMParam->cbBufSize = Layout::SIZE;
    return S_OK;
  }
  if (!OutgoingBufferHoldsABlock(*pOemDMParam)) return E_FAIL;
  ClearOemDevmode(static_cast<QPrivateDevmode*>(pOemDMParam->pOEMDMOut));
  if (pOemDMParam->pPublicDMIn != nullptr) {
    SetDefaultPaper(*pOemDMParam->pPublicDMIn);
    Q_TRACE(DebugMessageCategory::DETAIL, u"pOEMDevOut after setting default values:");
  }
  return S_OK;
}

HRESULT QDevmode::handleOEMDevMode(DWORD dwMode, OEMDMPARAM* pOemDMParam) {
  if (pOemDMParam->pOEMDMOut != nullptr && !OutgoingBufferHoldsABlock(*pOemDMParam)) return E_FAIL;
  ConvertOEMDevmode(static_cast<const QPrivateDevmode*>(pOemDMParam->pOEMDMIn),
                    static_cast<QPrivateDevmode*>(pOemDMParam->pOEMDMOut), IncomingBlockBytes(*pOemDMParam),
                    pOemDMParam->cbBufSize);
  if (dwMode == OEMDM_MERGE && pOemDMParam->pOEMDMOut != nullptr) Layout::WriteHeader(pOemDMParam->pOEMDMOut);
  return S_OK;
}

BOOL QDevmode::ConvertOEMDevmode(const QPrivateDevmode* pOemDevmodeIn, QPrivateDevmode* pOemDevmodeOut, DWORD cbIn,
                                 DWORD cbOut) {
  if (pOemDevmodeIn == nullptr || pOemDevmodeOut == nullptr || cbOut < Layout::SIZE) {
    Q_TRACE(DebugMessageCategory::INFO, u"ConvertOEMDevmode() invalid parameters.");
    return FALSE;
  }
  const BYTE* in = qdevmode_block::Bytes(pOemDevmodeIn);
  BYTE* out = qdevmode_block::Bytes(pOemDevmodeOut);
  if (cbIn < Layout::HEADER_SIZE) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"ConvertOEMDevmode(): the incoming private devmode holds %lu bytes, less than its header; pOEMDMIn "
            u"ignored.",
            cbIn);
    ClearOemDevmode(pOemDevmodeOut);
    return TRUE;
  }
  const DWORD signatureIn = unaligned::LoadDword(in + 4);
  if (signatureIn != unaligned::LoadDword(out + 4)) {
    Q_TRACE(DebugMessageCategory::INFO, u"Unknown DEVMODE signature %X, pOEMDMIn ignored.", signatureIn);
    ClearOemDevmode(pOemDevmodeOut);
    return TRUE;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"Converting private OEM Devmode. pOEMDevIn:");

  // Never more than the incoming devmode really holds, nor than the block's
  // size. The bytes are taken aside first: in and out may be one buffer.
  const DWORD copied = std::min({unaligned::LoadDword(in), cbIn, Layout::SIZE});
  const std::vector<BYTE> incoming(in, in + copied);

  // A shorter block whose CRC holds over its own region keeps its items:
  // its CRC is computed again over the region padded to the full size.
  bool recomputeCrc = false;
  if (copied < Layout::SIZE && copied > Layout::CHECKED_OFFSET) {
    const DWORD storedCrc = unaligned::LoadDword(incoming.data() + Layout::CRC_OFFSET);
    const WORD count = copied >= Layout::ITEMS_OFFSET ? unaligned::LoadWord(incoming.data() + Layout::COUNT_OFFSET) : 0;
    recomputeCrc = (storedCrc != 0 || count != 0) &&
                   Crc32::GetCrc(incoming.data() + Layout::CHECKED_OFFSET, copied - Layout::CHECKED_OFFSET) == storedCrc;
  }

  ClearOemDevmode(pOemDevmodeOut);
  if (!incoming.empty()) std::memcpy(out, incoming.data(), incoming.size());
  unaligned::StoreDword(out + 0, Layout::SIZE);
  unaligned::StoreDword(out + 8, Layout::VERSION);
  unaligned::StoreDword(out + 12, Layout::REGION_SIZE);
  if (recomputeCrc) unaligned::StoreDword(out + Layout::CRC_OFFSET, qdevmode_block::ComputeRegionCrc(out));
  return TRUE;
}
