/*
 * Answers Open and Save requests by asking the current ModalResponder for a path. Both entry
 * points go through Run, which checks the request, pumps pending messages, gets the answer and
 * writes it back into the caller's buffers and offsets. The error code is kept per thread and
 * cleared at the start of a call, so it has to be read on the same thread before the next dialog
 * call. FALSE with error 0 means a cancel or no responder.
 */
#include "platform/ui/CommonDialogs.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/ui/internal/ModalResponder.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace {

thread_local DWORD t_lastError = 0;

// The size of the structure without its last three fields, as older callers
// pass it.
constexpr DWORD kShortStructSize = offsetof(OPENFILENAMEW, pvReserved);

BOOL Run(OPENFILENAMEW* request, bool save) {
  t_lastError = 0;
  if (request == nullptr || (request->lStructSize != sizeof(OPENFILENAMEW) && request->lStructSize != kShortStructSize)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (request->lpstrFile == nullptr || request->nMaxFile == 0) {
    t_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  PumpPendingMessages();
  ModalResponder* responder = CurrentModalResponder();
  if (responder == nullptr) return FALSE;
  auto answer = responder->AnswerFileDialog(save, *request);
  if (!answer) return FALSE;
  std::u16string path = *answer;
  std::size_t nameStart = path.find_last_of(u"\\/");
  // Index just past the last slash of either kind, or 0 without one: "C:\docs\a.txt" gives 8.
  nameStart = nameStart == std::u16string::npos ? 0 : nameStart + 1;
  std::u16string extension = TextFromParameter(request->lpstrDefExt);
  if (!extension.empty() && extension.front() == u'.') extension.erase(0, 1);
  // The search starts at the name, so a dot in a folder does not count: "C:\v1.2\notes" with
  // default "txt" becomes "C:\v1.2\notes.txt".
  if (!extension.empty() && path.find(u'.', nameStart) == std::u16string::npos) path += u"." + extension;
  // The extra 1 is the terminating null: 259 characters need nMaxFile of 260.
  if (path.size() + 1 > request->nMaxFile) {
    // The buffer's first two bytes tell the size that would have been needed.
    t_lastError = FNERR_BUFFERTOOSMALL;
    if (request->nMaxFile >= 1) request->lpstrFile[0] = static_cast<WCHAR>(path.size() + 1);
    return FALSE;
  }
  std::copy(path.begin(), path.end(), request->lpstrFile);
  request->lpstrFile[path.size()] = 0;
  request->nFileOffset = static_cast<WORD>(nameStart);
  std::size_t dot = path.find_last_of(u'.');
  request->nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= nameStart ? dot + 1 : 0);
  if (request->lpstrFileTitle != nullptr && request->nMaxFileTitle > 0) {
    std::u16string title = path.substr(nameStart);
    // A long title is cut to fit and is not an error, unlike a long path.
    std::size_t count = std::min<std::size_t>(title.size(), request->nMaxFileTitle - 1);
    std::copy_n(title.begin(), count, request->lpstrFileTitle);
    request->lpstrFileTitle[count] = 0;
  }
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameW(OPENFILENAMEW* request) { return Run(request, false); }
BOOL GetSaveFileNameW(OPENFILENAMEW* request) { return Run(request, true); }
DWORD CommDlgExtendedError() { return t_lastError; }
