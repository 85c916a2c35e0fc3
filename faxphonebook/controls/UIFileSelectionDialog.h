// The utility's wrapper of the Open and Save common dialogs, with the
// builders of their filter lists (pairs of a text and a pattern, each ended
// by a zero character, and one more zero character at the end).
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/ui/CommonDialogs.h"

class UIFileSelectionDialog {
 public:
  static constexpr UINT kSingleFilterTextId = 4620;
  static constexpr DWORD kFileBufferLength = 261;
  static constexpr DWORD kFileTitleLength = 513;

  // saveFlag 0 uses the Open dialog, any other value the Save dialog. The
  // flags get OFN_EXPLORER added.
  UIFileSelectionDialog(int saveFlag, const CQString& defaultExtension, const CQString& initialFileName, DWORD flags,
                        const ByteBuffer& filter, HWND owner);
  virtual ~UIFileSelectionDialog() = default;

  virtual void SetFlags(DWORD flags);
  // True when a file was chosen; otherwise error gets CommDlgExtendedError()
  // (0 when the user cancelled).
  virtual bool Show(DWORD& error);
  virtual bool OnFileChosen();

  void SetTitle(const CQString& title) { m_strTitle = title; }
  void SetInitialFolder(const CQString& folder) { m_strInitialFolder = folder; }
  const CQString& GetFileName() const { return m_strFileName; }
  const CQString& GetFileTitle() const { return m_strFileTitle; }
  bool WasFileChosen() const { return m_fFileChosen != 0; }

  // Text 4620 with the pattern.
  static ByteBuffer BuildFilter(const CQString& pattern);
  // The text of each id with the pattern at the same place.
  static ByteBuffer BuildFilterList(const std::vector<UINT>& textIds, const std::vector<CQString>& patterns);

 private:
  OPENFILENAMEW m_ofn{};
  int m_iSave = 0;
  ByteBuffer m_Filter;
  CQString m_strFileName;
  CQString m_strFileTitle;
  CQString m_strInitialFolder;
  CQString m_strTitle;
  CQString m_strDefaultExtension;
  BYTE m_fFileChosen = 0;
};
