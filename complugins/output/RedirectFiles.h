// The files into which the output road redirects a job: only the plug-in
// names and creates them, in the user's private folder of redirect files
// (users/<uid>/redirect of the machine directory, mode 0700), under names
// no other process can guess, exclusively (never over an existing file or
// through a link) and with mode 0600. The road opens, moves and deletes no
// file outside that folder.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class QOemPdev;

namespace outputroad {

// The folder in Windows form, ending in "\"; empty when it cannot be made
// or is not private to the user.
CQString RedirectFolder();
// A new empty redirect file; empty when none can be made.
CQString CreateRedirectFile();
// Whether the path names a file directly inside the redirect folder.
bool IsRedirectFilePath(const CQString& path);

// Streams the file at path through the PDEV's encryption state to hTarget
// (a printer, or a file with fToFile): chunks of at most 4096 bytes, each
// read handed on (the last short or empty one included), ending at the
// first chunk that fails. S_OK when every chunk went; E_FAIL when the file
// cannot be opened or a chunk failed. The chunks' counts stay local.
HRESULT StreamFileThroughEncryption(QOemPdev& pdev, const CQString& path, HANDLE hTarget, bool fToFile);

// The walk-up copy: the file at path is re-written through the encryption
// state (serialised on the printer's mutex) into a new redirect file, with
// the cipher finished at its end, and that file is renamed over the
// original only when every step worked. Otherwise the new file is deleted,
// the original stays as it was, and the answer is E_FAIL.
HRESULT RewriteThroughEncryption(QOemPdev& pdev, const CQString& path, const CQString& printerName);

}  // namespace outputroad
