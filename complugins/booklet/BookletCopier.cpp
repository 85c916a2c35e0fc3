// The engine's writes and its DSC copier: the input goes to the output byte
// for byte, block by block, and each DSC line is handed to the caller,
// which writes, replaces or drops it.
#include <cstring>

#include "complugins/booklet/BookletPasses.h"
#include "outside/Brannel/QelvoTrace.h"

LONG xWriteOutput(BookletFileAccess& files, HANDLE output, const void* bytes, DWORD length) {
  if (length == 0) return BOOKLET_WRITE_NOTHING;
  DWORD written = 0;
  if (!files.Write(output, bytes, length, written)) return BOOKLET_E_WRITE_FAILED;
  if (written < length) return BOOKLET_E_WRITE_SHORT;
  return static_cast<LONG>(written);
}

namespace {

bool IsLineEnd(BYTE c) { return c == '\r' || c == '\n'; }

// Writes bytes of the input through the copier and counts them.
LONG CopyOut(BookletJobRecord* record, BookletFileAccess& files, const void* bytes, DWORD length) {
  if (length == 0) return 1;
  const LONG written = xWriteOutput(files, record->outputFile, bytes, length);
  if (written < 1) return written;
  record->blockState.bytesWritten += length;
  return 1;
}

// Writes the block's bytes that were examined and not yet written.
LONG CopyPending(BookletJobRecord* record, BookletFileAccess& files) {
  BookletBlockState& state = record->blockState;
  const LONG written =
      CopyOut(record, files, state.block + state.unwrittenIndex, state.scanIndex - state.unwrittenIndex);
  if (written < 1) return written;
  state.unwrittenIndex = state.scanIndex;
  return 1;
}

// Gives up the line being collected: its bytes are data after all.
LONG AbandonLine(BookletJobRecord* record, BookletFileAccess& files) {
  BookletBlockState& state = record->blockState;
  const LONG written = CopyOut(record, files, state.line, state.lineLength);
  state.lineLength = 0;
  state.line[0] = '\0';
  state.lineState = BOOKLET_LINE_COPYING;
  return written;
}

LONG HandOverLine(BookletBlockState& state) {
  state.line[state.lineLength] = '\0';
  state.bytesInLines += state.lineLength;
  state.lineState = BOOKLET_LINE_COPYING;
  return 1;
}

// At the end of the input every byte read has been written or handed over.
void CheckByteCount(const BookletBlockState& state) {
  const ULONGLONG accounted = state.bytesWritten + state.bytesInLines;
  if (accounted != state.bytesRead) {
    const ULONGLONG lost = state.bytesRead > accounted ? state.bytesRead - accounted : accounted - state.bytesRead;
    Q_TRACE(DebugMessageCategory::INFO, u"*W: PsBook ERROR: %u bytes lost.", static_cast<unsigned>(lost));
  }
}

}  // namespace

LONG xWritePdlUntilNextDSC(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, BOOL reset) {
  BookletBlockState& state = record->blockState;
  state.lineLength = 0;
  state.line[0] = '\0';
  state.lineState = BOOKLET_LINE_COPYING;
  if (reset) {
    state.blockBytes = 0;
    state.scanIndex = 0;
    state.unwrittenIndex = 0;
    state.previousByte = '\n';
    state.endOfInput = FALSE;
    state.bytesRead = 0;
    state.bytesInLines = 0;
    state.bytesWritten = 0;
  }
  for (;;) {
    if (state.scanIndex == state.blockBytes) {
      if (state.lineState == BOOKLET_LINE_COPYING) {
        const LONG written = CopyPending(record, files);
        if (written < 1) return written;
      }
      DWORD got = 0;
      if (!files.Read(input, state.block, BOOKLET_BLOCK_BYTES, got)) return BOOKLET_E_COPIER_READ;
      state.blockBytes = got;
      state.scanIndex = 0;
      state.unwrittenIndex = 0;
      state.bytesRead += got;
      if (got == 0) {
        // A line that ended with the input's last CR is still a line; the
        // next call finds the end again.
        if (state.lineState == BOOKLET_LINE_COMPLETE) return HandOverLine(state);
        if (state.lineState == BOOKLET_LINE_COLLECTING) {
          const LONG written = AbandonLine(record, files);
          if (written < 1) return written;
        }
        state.endOfInput = TRUE;
        CheckByteCount(state);
        return 1;
      }
    }
    const BYTE c = state.block[state.scanIndex];
    if (state.lineState == BOOKLET_LINE_COMPLETE) {
      // The line ended at a CR: an LF right after it stays with it.
      if (c == '\n' && state.lineLength < BOOKLET_DSC_LINE_BYTES) {
        state.line[state.lineLength++] = static_cast<char>(c);
        state.previousByte = c;
        ++state.scanIndex;
        state.unwrittenIndex = state.scanIndex;
      }
      return HandOverLine(state);
    }
    if (state.lineState == BOOKLET_LINE_COLLECTING) {
      if (c != 0 && state.lineLength < BOOKLET_DSC_LINE_BYTES) {
        state.line[state.lineLength++] = static_cast<char>(c);
        state.previousByte = c;
        ++state.scanIndex;
        state.unwrittenIndex = state.scanIndex;
        if (c == '\n') return HandOverLine(state);
        if (c == '\r') state.lineState = BOOKLET_LINE_COMPLETE;
        continue;
      }
      // A NUL or a byte past the longest line: no DSC line after all. This
      // byte is looked at again as data.
      const LONG written = AbandonLine(record, files);
      if (written < 1) return written;
      continue;
    }
    if (c == '%' && IsLineEnd(state.previousByte)) {
      const LONG written = CopyPending(record, files);
      if (written < 1) return written;
      state.line[0] = '%';
      state.lineLength = 1;
      state.lineState = BOOKLET_LINE_COLLECTING;
      ++state.scanIndex;
      state.unwrittenIndex = state.scanIndex;
    } else {
      ++state.scanIndex;
    }
    state.previousByte = c;
  }
}
