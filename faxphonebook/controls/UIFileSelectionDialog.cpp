/*
 * Runs the system's Open or Save dialog from stored settings and keeps the chosen path and title.
 * Show fills the dialog structure afresh, so settings changed between two calls take effect, and
 * ends a successful choice with the virtual OnFileChosen. The static builders make the filter
 * bytes that the constructor takes.
 */
#include "faxphonebook/controls/UIFileSelectionDialog.h"

#include <algorithm>

#include "outside/Brannel/TextResourceLoader.h"

namespace {

// A wide text and its zero character, appended as UTF-16 little-endian bytes.
void AppendWithZero(ByteBuffer& buffer, const CQString& text) {
  for (WCHAR unit : text.View()) {
    // Low byte first: U+20AC becomes AC 20.
    BYTE bytes[2] = {static_cast<BYTE>(unit & 0xFF), static_cast<BYTE>(unit >> 8)};
    buffer.append(bytes, 2);
  }
  BYTE zero[2] = {0, 0};
  buffer.append(zero, 2);
}

}  // namespace

UIFileSelectionDialog::UIFileSelectionDialog(int saveFlag, const CQString& defaultExtension,
                                             const CQString& initialFileName, DWORD flags, const ByteBuffer& filter,
                                             HWND owner)
    : m_iSave(saveFlag), m_Filter(filter), m_strFileName(initialFileName), m_strDefaultExtension(defaultExtension) {
  m_ofn.hwndOwner = owner;
  m_ofn.Flags = flags | OFN_EXPLORER;
}

void UIFileSelectionDialog::SetFlags(DWORD flags) { m_ofn.Flags = flags | OFN_EXPLORER; }

// A derived class can refuse the choice by answering false. Show then answers false too, with the
// name already stored and error left untouched.
bool UIFileSelectionDialog::OnFileChosen() { return true; }

bool UIFileSelectionDialog::Show(DWORD& error) {
  std::vector<WCHAR> file(kFileBufferLength, 0);
  std::vector<WCHAR> title(kFileTitleLength, 0);
  std::u16string_view initial = m_strFileName.View();
  // At most 260 units are copied, so the last of the 261 stays zero and ends the text; a longer
  // name is cut.
  std::copy_n(initial.begin(), std::min<std::size_t>(initial.size(), kFileBufferLength - 1), file.begin());

  // These values are saved because the structure is zeroed below. The hook and the template name
  // survive only when their flags are set.
  DWORD flags = m_ofn.Flags;
  HWND owner = m_ofn.hwndOwner;
  LPOFNHOOKPROC hook = (flags & OFN_ENABLEHOOK) != 0 ? m_ofn.lpfnHook : nullptr;
  LPCWSTR templateName = (flags & OFN_ENABLETEMPLATE) != 0 ? m_ofn.lpTemplateName : nullptr;
  m_ofn = OPENFILENAMEW{};
  m_ofn.lStructSize = sizeof(OPENFILENAMEW);
  m_ofn.hwndOwner = owner;
  // The structure points into the members, so they must not change while the dialog is open.
  m_ofn.lpstrFilter = m_Filter.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(m_Filter.getLpbyte());
  m_ofn.lpstrFile = file.data();
  m_ofn.nMaxFile = kFileBufferLength;
  m_ofn.lpstrFileTitle = title.data();
  m_ofn.nMaxFileTitle = kFileTitleLength;
  m_ofn.lpstrInitialDir = m_strInitialFolder.IsEmpty() ? nullptr : m_strInitialFolder.GetString();
  m_ofn.lpstrTitle = m_strTitle.IsEmpty() ? nullptr : m_strTitle.GetString();
  m_ofn.lpstrDefExt = m_strDefaultExtension.IsEmpty() ? nullptr : m_strDefaultExtension.GetString();
  m_ofn.Flags = flags;
  m_ofn.lpfnHook = hook;
  m_ofn.lpTemplateName = templateName;

  BOOL chosen = m_iSave == 0 ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
  // Both buffers are locals of this call, so the structure, which is a member, must not keep their
  // addresses.
  m_ofn.lpstrFile = nullptr;  // the buffers end here
  m_ofn.lpstrFileTitle = nullptr;
  if (!chosen) {
    error = CommDlgExtendedError();
    return false;
  }
  m_strFileName = CQString(file.data());
  m_strFileTitle = CQString(title.data());
  m_fFileChosen = 1;
  return OnFileChosen();
}

ByteBuffer UIFileSelectionDialog::BuildFilter(const CQString& pattern) {
  return BuildFilterList({kSingleFilterTextId}, {pattern});
}

ByteBuffer UIFileSelectionDialog::BuildFilterList(const std::vector<UINT>& textIds,
                                                  const std::vector<CQString>& patterns) {
  ByteBuffer filter;
  // The longer list is cut: three ids with two patterns give two pairs.
  std::size_t pairs = std::min(textIds.size(), patterns.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    AppendWithZero(filter, TextResourceLoader::LoadStringW(textIds[i]));
    AppendWithZero(filter, patterns[i]);
  }
  // This zero ends the list. A text of 5 characters with a pattern of 3 takes 12 + 8 bytes, and 22
  // with this end.
  BYTE zero[2] = {0, 0};
  filter.append(zero, 2);
  return filter;
}
