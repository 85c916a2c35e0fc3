// The private escapes of the item store: applications hand items to the
// plug-in during a job, and read them back, through the GDI escape call.
// Every size the caller gives is checked before its buffer is read or
// written; the buffers are the caller's and are taken at their stated size.
#include <cstring>

#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevEscapeCodes.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

// The escape buffers' numbers: little-endian unsigned 32-bit, at any
// alignment.
DWORD ReadEscapeWord(const void* at) {
  const BYTE* bytes = static_cast<const BYTE*>(at);
  return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16) |
         (static_cast<DWORD>(bytes[3]) << 24);
}

void WriteEscapeWord(void* at, DWORD value) {
  BYTE* bytes = static_cast<BYTE*>(at);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

// The optional answer word of the two persist escapes: written only to an
// output of exactly 4 bytes.
void WriteAnswerWord(ULONG cjOut, PVOID pvOut, ULONG answer) {
  if (pvOut != nullptr && cjOut == sizeof(DWORD)) WriteEscapeWord(pvOut, answer);
}

// The persist escape's head: item id and length.
constexpr ULONG PERSIST_HEAD_SIZE = 8;
// The shortest input the persist escape takes.
constexpr ULONG PERSIST_MIN_INPUT = 12;

}  // namespace

ULONG QOemPdev::HandleOemEscape(PDEVOBJ, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  switch (iEsc) {
    case QLV_ESC_PERSIST_DATA: {
      ULONG answer = QLV_ESC_ANSWER_FAILED;
      // The declared length must lie within the input after the head.
      if (pvIn == nullptr || cjIn < PERSIST_MIN_INPUT ||
          ReadEscapeWord(static_cast<const BYTE*>(pvIn) + 4) > cjIn - PERSIST_HEAD_SIZE) {
        Q_ASSERT(0, u"QOemPdev::HandleOemEscape(): QLV_ESC_PERSIST_DATA - Invalid Args, FAILED.");
      } else {
        const BYTE* in = static_cast<const BYTE*>(pvIn);
        const LONG id = static_cast<LONG>(ReadEscapeWord(in));
        if (!IsItemSettableFromOutside(id)) {
          Q_TRACE(DebugMessageCategory::INFO,
                  u"QOemPdev::HandleOemEscape(): QLV_ESC_PERSIST_DATA refused item %d: it is not a fact given with "
                  u"the job.",
                  id);
        } else {
          SetItem(id, ByteBuffer(in + PERSIST_HEAD_SIZE, ReadEscapeWord(in + 4)));
          Q_TRACE(DebugMessageCategory::INFO, u"QOemPdev::HandleOemEscape(): QLV_ESC_PERSIST_DATA completed.");
          answer = QLV_ESC_ANSWER_DONE;
        }
      }
      WriteAnswerWord(cjOut, pvOut, answer);
      return answer;
    }

    case QLV_ESC_RETRIEVE_DATA_SIZE: {
      Q_TRACE(DebugMessageCategory::INFO, u"QOemPdev::HandleOemEscape(): QLV_ESC_RETRIEVE_DATA_SIZE called.");
      if (pvIn == nullptr || cjIn != sizeof(DWORD) || pvOut == nullptr || cjOut != sizeof(DWORD)) {
        return QLV_ESC_ANSWER_FAILED;
      }
      ByteBuffer value;
      if (!GetItem(static_cast<LONG>(ReadEscapeWord(pvIn)), value)) return QLV_ESC_ANSWER_FAILED;
      WriteEscapeWord(pvOut, value.getDword());
      Q_TRACE(DebugMessageCategory::INFO, u"QOemPdev::HandleOemEscape(): QLV_ESC_RETRIEVE_DATA_SIZE returning: %u",
              value.getDword());
      return QLV_ESC_ANSWER_DONE;
    }

    case QLV_ESC_RETRIEVE_DATA: {
      Q_TRACE(DebugMessageCategory::INFO, u"QOemPdev::HandleOemEscape(): QLV_ESC_RETRIEVE_DATA called.");
      if (pvIn == nullptr || cjIn != sizeof(DWORD) || pvOut == nullptr || cjOut == 0) return QLV_ESC_ANSWER_FAILED;
      // The output is all zero unless the whole item fits.
      std::memset(pvOut, 0, cjOut);
      ByteBuffer value;
      if (!GetItem(static_cast<LONG>(ReadEscapeWord(pvIn)), value) || value.getDword() > cjOut) {
        return QLV_ESC_ANSWER_FAILED;
      }
      if (!value.isEmpty()) std::memcpy(pvOut, value.getLpbyte(), value.getDword());
      Q_TRACE(DebugMessageCategory::INFO, u"QOemPdev::HandleOemEscape(): QLV_ESC_RETRIEVE_DATA returning: %u bytes.",
              value.getDword());
      return QLV_ESC_ANSWER_DONE;
    }

    case QLV_ESC_PERSIST_PAGECOUNT: {
      // The page count is the plug-in's own item 48, written on this path
      // only.
      ULONG answer = QLV_ESC_ANSWER_FAILED;
      if (pvIn != nullptr && cjIn >= sizeof(DWORD)) {
        SetItem(QOEMPDEV_ITEM_PAGE_COUNT, ReadEscapeWord(pvIn));
        Q_TRACE(DebugMessageCategory::INFO, u"QOemPdev::HandleOemEscape(): QLV_ESC_PERSIST_PAGECOUNT completed.");
        answer = QLV_ESC_ANSWER_DONE;
      }
      WriteAnswerWord(cjOut, pvOut, answer);
      return answer;
    }

    default:
      return QLV_ESC_ANSWER_NOT_HANDLED;
  }
}
