// Finding the plug-in's private block inside a devmode, and clearing one.
#include <cstring>

#include "complugins/devmode/QDevmode.h"
#include "complugins/devmode/QDevmodeBlockBytes.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"

namespace {

using namespace qdevmode_block;
using unaligned::LoadWord;

}  // namespace

// Null counts as too small, so callers need no test of their own.
bool IsPublicDevmodeSizeValid(const DEVMODEW* pPublicDevmode) {
  return pPublicDevmode != nullptr && pPublicDevmode->dmSize >= sizeof(DEVMODEW);
}

// Reads the core part's size as the offset of the block from the start of the private data, trying
// the PostScript place first and Unidrv's second. Size and signature at that offset decide whether
// it really is the block.
QPrivateDevmode* QDevmode::GetOemDevmodeFromDevmode(DEVMODEW* pPublicDevmode) {
  if (pPublicDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer,
            u"GetOemDevmodeFromDevmode():  Invalid argument, NULL Pointer to Devmode.");
  }
  if (!Q_ASSERT(IsPublicDevmodeSizeValid(pPublicDevmode),
                u"GetOemDevmodeFromDevmode():  Invalid argument: Devmode size, %u, is less than sizeof(DEVMODE).",
                static_cast<unsigned>(pPublicDevmode->dmSize))) {
    return nullptr;
  }
  BYTE* const privateData = reinterpret_cast<BYTE*>(pPublicDevmode) + pPublicDevmode->dmSize;
  const DWORD extra = pPublicDevmode->dmDriverExtra;

  // The PostScript core driver keeps its part's size at 114, Unidrv at 8.
  if (extra > POSTSCRIPT_CORE_SIZE_OFFSET + 2) {
    const DWORD offset = LoadWord(privateData + POSTSCRIPT_CORE_SIZE_OFFSET);
    // The header must lie within the private data before IsOurBlockAt may read it. A block that
    // fails here, or does not fit whole, still leaves the Unidrv place to be tried.
    if (offset != 0 && offset + Layout::HEADER_SIZE < extra && IsOurBlockAt(privateData + offset) &&
        offset + Layout::SIZE <= extra) {
      return reinterpret_cast<QPrivateDevmode*>(privateData + offset);
    }
  }
  if (extra > UNIDRV_CORE_SIZE_OFFSET + 2) {
    // The WORD occupies bytes 8 and 9, so a dmDriverExtra of 10 is skipped by the test above and
    // 11 passes.
    const DWORD offset = LoadWord(privateData + UNIDRV_CORE_SIZE_OFFSET);
    if (offset != 0 && offset + Layout::HEADER_SIZE < extra && IsOurBlockAt(privateData + offset)) {
      return offset + Layout::SIZE <= extra ? reinterpret_cast<QPrivateDevmode*>(privateData + offset) : nullptr;
    }
  }
  return nullptr;
}

// Takes no buffer size: the caller must supply at least Layout::SIZE writable bytes.
void QDevmode::ClearOemDevmode(QPrivateDevmode* pOemDevmode) {
  if (pOemDevmode == nullptr) {
    Q_THROW(ExceptionInvalidArgumentNullPointer, u"Invalid argument, NULL Pointer to Devmode.");
  }
  BYTE* block = Bytes(pOemDevmode);
  Layout::WriteHeader(block);
  std::memset(block + Layout::CLEARED_FROM, 0, Layout::SIZE - Layout::CLEARED_FROM);
}

