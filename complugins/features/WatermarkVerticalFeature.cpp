/*
 * Splits a watermark payload into a setup record and a page record and plays their parts into the
 * spool stream at the matching points of the job. The escape checks and rebuilds the data; the
 * PSINJECT handlers then send the setup part once and the per-page part at page setup or at
 * showpage, as the record's flags choose. The end part follows when the document ends. Two flags
 * remember whether setup was sent and whether a page setup has passed, so that late records can be
 * caught up. EnablePDEVHandler comes first, since nothing is sent without the driver interface.
 */
#include "complugins/features/WatermarkVerticalFeature.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/FeatureEscapeCodes.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/LittleEndian.h"
#include "platform/WinError.h"

namespace {

// Word offsets of the record header.
constexpr DWORD AT_FLAGS = 4;
// This and the next two each start an eight-byte pair, offset then length, so the last pair ends
// at byte 32.
constexpr DWORD AT_PER_PAGE = 8;
constexpr DWORD AT_END = 16;
constexpr DWORD AT_SETUP = 24;

// The offset counts from the start of the record or payload, header included; length 0 means that
// the part is absent.
struct PartSpan {
  DWORD offset = 0;
  DWORD length = 0;
};

PartSpan ReadSpan(const BYTE* header, DWORD at) {
  return PartSpan{platform::ReadLittle32(header + at), platform::ReadLittle32(header + at + 4)};
}

// Whether a part lies within size bytes (offset plus length, no overflow).
bool FitsWithin(const PartSpan& span, DWORD size) {
  // The sum is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits
  // and seem to fit. An absent part passes with whatever offset it has, because its bytes are not
  // read.
  return span.length == 0 || static_cast<ULONGLONG>(span.offset) + span.length <= size;
}

// The header word at a part's pair for a selector.
DWORD PairFor(DWORD part) {
  switch (part) {
    case WatermarkVerticalFeature::PART_PER_PAGE:
      return AT_PER_PAGE;
    case WatermarkVerticalFeature::PART_END:
      return AT_END;
    // DoWatermark relies on this branch: it stores its operand as the setup part of a temporary
    // record.
    default:
      return AT_SETUP;
  }
}

// A record of the parts given, laid out behind the header in this order.
std::unique_ptr<ByteBuffer> BuildRecord(DWORD flags, const BYTE* source, PartSpan perPage, PartSpan end,
                                        PartSpan setup) {
  std::vector<BYTE> bytes;
  const DWORD size = WatermarkVerticalFeature::RECORD_HEADER_SIZE + perPage.length + end.length + setup.length;
  bytes.reserve(size);
  DWORD next = WatermarkVerticalFeature::RECORD_HEADER_SIZE;
  // Gives a part its offset in the new record, while the span passed in still points into source.
  // Behind a 32-byte header, parts of 10, 5 and 0 bytes get offsets 32, 42 and 0.
  auto place = [&next](const PartSpan& span) {
    PartSpan placed{span.length == 0 ? 0 : next, span.length};
    next += span.length;
    return placed;
  };
  const PartSpan placedPerPage = place(perPage);
  const PartSpan placedEnd = place(end);
  const PartSpan placedSetup = place(setup);
  platform::AppendLittle32(bytes, size);
  platform::AppendLittle32(bytes, flags);
  for (const PartSpan& span : {placedPerPage, placedEnd, placedSetup}) {
    platform::AppendLittle32(bytes, span.offset);
    platform::AppendLittle32(bytes, span.length);
  }
  // The copy order must match the order of the place calls above, or the offsets in the header
  // point at the wrong bytes.
  for (const PartSpan& span : {perPage, end, setup}) {
    if (span.length > 0) bytes.insert(bytes.end(), source + span.offset, source + span.offset + span.length);
  }
  return std::make_unique<ByteBuffer>(bytes.data(), static_cast<DWORD>(bytes.size()));
}

DWORD RecordFlags(const ByteBuffer& record) {
  return record.getDword() >= WatermarkVerticalFeature::RECORD_HEADER_SIZE
             ? platform::ReadLittle32(record.getLpbyte() + AT_FLAGS)
             : 0;
}

}  // namespace

WatermarkVerticalFeature::WatermarkVerticalFeature() = default;

WatermarkVerticalFeature::~WatermarkVerticalFeature() {
  m_pSetupRecord.reset();
  m_pPageRecord.reset();
}

HRESULT WatermarkVerticalFeature::EnablePDEVHandler(PDEVOBJ pdevobj, QDevmode& devmode, DEVINFO* pDevInfo,
                                                    IPrintOemDriverPS* pDriver, ULONGLONG ullDriverCapabilities) {
  Q_ASSERT(pdevobj != 0);
  // Cleared first, so that an empty attribute list leaves no setting from an earlier call.
  m_lWatermarkSetting = 0;
  m_pDriverInterface = pDriver;
  m_ullDriverCapabilities = ullDriverCapabilities;
  if (!devmode.IsAttributeBytesListEmpty()) {
    m_lWatermarkSetting = devmode.GetIntegerValueFromAttributeBytes(FEATURE_WATERMARK);
  }
  if (m_lWatermarkSetting > 0 && pDevInfo != nullptr) pDevInfo->flGraphicsCaps |= GCAPS_DONTJOURNAL;
  m_fSetupSent = false;
  m_fPageSetupSeen = false;
  return S_OK;
}

// False also covers the ordinary case of a part that is absent, so callers need not test for it
// before sending.
bool WatermarkVerticalFeature::SendToPrinter(PDEVOBJ pdevobj, const ByteBuffer* record, DWORD part) {
  if (record == nullptr || record->getDword() < RECORD_HEADER_SIZE || m_pDriverInterface == nullptr) return false;
  const PartSpan span = ReadSpan(record->getLpbyte(), PairFor(part));
  // Records are built here, but a part outside its record is never read.
  if (span.length == 0 || !FitsWithin(span, record->getDword())) return false;
  DWORD written = 0;
  BYTE* bytes = const_cast<BYTE*>(record->getLpbyte()) + span.offset;
  return m_pDriverInterface->DrvWriteSpoolBuf(pdevobj, bytes, span.length, &written) == S_OK;
}

bool WatermarkVerticalFeature::DoWatermark(PDEVOBJ pdevobj, QOemPdev* pPdev, bool atPageSetup) {
  if (!m_pPageRecord || m_pPageRecord->getDword() < RECORD_HEADER_SIZE) return false;
  if (!Q_ASSERT(pPdev != 0)) return false;
  const DWORD flags = RecordFlags(*m_pPageRecord);
  const DWORD page = pPdev->m_dwPageNumber;
  // Each page asks twice, at page setup and at showpage; this comparison lets only the call that
  // matches the record's flag through.
  if (atPageSetup != ((flags & FLAG_AT_PAGE_SETUP) != 0)) return false;
  if ((flags & FLAG_FIRST_PAGE_ONLY) != 0 && page != 1) return false;
  if ((m_ullDriverCapabilities & DRIVER_TYPE_POSTSCRIPT) != 0) {
    const bool oddPage = (page % 2) == 1;
    // All bits of the mask must be set; a partial match counts as not set.
    const bool oddGetsTrue = (flags & FLAGS_ODD_PAGES_TRUE) == FLAGS_ODD_PAGES_TRUE;
    // With the odd-pages flags set, page 3 gets true and page 4 false; without them, page 3 gets
    // false and page 4 true. The trailing space separates the operand from the per-page part sent
    // next.
    const std::string_view operand = (oddPage == oddGetsTrue) ? "true " : "false ";
    const PartSpan text{0, static_cast<DWORD>(operand.size())};
    std::unique_ptr<ByteBuffer> transient =
        BuildRecord(0, reinterpret_cast<const BYTE*>(operand.data()), PartSpan{}, PartSpan{}, text);
    SendToPrinter(pdevobj, transient.get(), PART_OPERAND);
  }
  return SendToPrinter(pdevobj, m_pPageRecord.get(), PART_PER_PAGE);
}

ULONG WatermarkVerticalFeature::EscapeHandler(PDEVOBJ pdevobj, QOemPdev* pPdev, ULONG iEsc, ULONG cjIn, PVOID pvIn,
                                              ULONG cjOut, PVOID pvOut) {
  if (iEsc != QLV_ESC_WATERMARK) return static_cast<ULONG>(E_NOTIMPL);
  const bool surfaceKnown = Q_ASSERT(pdevobj != 0);
  const bool stateKnown = Q_ASSERT(pPdev != 0);
  // Written before the checks, so the reply word is 0 on refused and accepted requests alike; the
  // outcome is in the return value.
  FeatureEscapes::WriteReplyWord(cjOut, pvOut, 0);
  if (!surfaceKnown || !stateKnown || pvIn == nullptr || cjIn == 0 ||
      !FeatureEscapes::IsReplyRequestValid(cjOut, pvOut)) {
    return static_cast<ULONG>(E_FAIL);
  }
  // The payload's header, and every part within the payload, before
  // anything held is replaced.
  if (cjIn < RECORD_HEADER_SIZE) return static_cast<ULONG>(E_FAIL);
  const BYTE* payload = static_cast<const BYTE*>(pvIn);
  const PartSpan perPage = ReadSpan(payload, AT_PER_PAGE);
  const PartSpan end = ReadSpan(payload, AT_END);
  const PartSpan setup = ReadSpan(payload, AT_SETUP);
  if (!FitsWithin(perPage, cjIn) || !FitsWithin(end, cjIn) || !FitsWithin(setup, cjIn)) {
    return static_cast<ULONG>(E_FAIL);
  }
  const DWORD flags = platform::ReadLittle32(payload + AT_FLAGS);
  // The parts are split by lifetime: setup goes out once, while the page record is read again for
  // each page and at the end of the document. Both carry the flags.
  std::unique_ptr<ByteBuffer> setupRecord = BuildRecord(flags, payload, PartSpan{}, PartSpan{}, setup);
  std::unique_ptr<ByteBuffer> pageRecord = BuildRecord(flags, payload, perPage, end, PartSpan{});
  m_pSetupRecord = std::move(setupRecord);
  m_pPageRecord = std::move(pageRecord);
  // Records that arrive after the first page setup: the current page gets
  // what it missed.
  if (m_fPageSetupSeen && !m_fSetupSent) {
    SendToPrinter(pdevobj, m_pSetupRecord.get(), PART_SETUP);
    m_fSetupSent = true;
    // Sends nothing when the flags choose showpage; the page then gets its watermark from that
    // handler.
    DoWatermark(pdevobj, pPdev, true);
  }
  // Success is 1 here, unlike the fax escapes, which return S_OK, that is 0.
  return 1;
}

void WatermarkVerticalFeature::CommandHandler_PSINJECT_ENDSETUP(PDEVOBJ pdevobj) {
  // Without a record the flag stays clear, so a later page setup or the escape itself can still
  // send the setup part.
  if (!m_fSetupSent && m_pSetupRecord) {
    SendToPrinter(pdevobj, m_pSetupRecord.get(), PART_SETUP);
    m_fSetupSent = true;
  }
}

void WatermarkVerticalFeature::CommandHandler_PSINJECT_ENDPAGESETUP(PDEVOBJ pdevobj, QOemPdev* pPdev) {
  // Setup has to precede the first per-page part; this call does nothing if it went out at the end
  // of the setup section.
  CommandHandler_PSINJECT_ENDSETUP(pdevobj);
  m_fPageSetupSeen = true;
  DoWatermark(pdevobj, pPdev, true);
}

void WatermarkVerticalFeature::CommandHandler_PSINJECT_SHOWPAGE(PDEVOBJ pdevobj, QOemPdev* pPdev) {
  DoWatermark(pdevobj, pPdev, false);
}

void WatermarkVerticalFeature::HandleEndDoc(PDEVOBJ pdevobj) {
  SendToPrinter(pdevobj, m_pPageRecord.get(), PART_END);
  // The records are kept, so another document on this PDEV sends setup again from the same data.
  m_fSetupSent = false;
  m_fPageSetupSeen = false;
}

void WatermarkVerticalFeature::TakeDataFrom(WatermarkVerticalFeature& old) {
  if (&old == this) return;
  m_pPageRecord = std::move(old.m_pPageRecord);
  m_pSetupRecord = std::move(old.m_pSetupRecord);
  // The flags start afresh so that the setup part is sent again for the new PDEV.
  m_fSetupSent = false;
  m_fPageSetupSeen = false;
}

void WatermarkVerticalFeature::ReleaseData() {
  m_pPageRecord.reset();
  m_pSetupRecord.reset();
  m_pDriverInterface = nullptr;
}
