/*
 * Asks a yes-or-no question in a modal dialog and hands the answer back as the return value of
 * Show. Show passes the object as the dialog's init parameter; DialogProc keeps it in the window's
 * user data and sends later messages to it until WM_NCDESTROY clears the slot. The object must
 * outlive the dialog, which holds because Show blocks until the dialog ends. The picture belongs
 * to the object, loaded in the constructor and released in the destructor, so it is ready before
 * the first paint.
 */
#include "faxphonebook/app/ConvertPhonebookDlg.h"

#include "faxphonebook/app/HelpOpener.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/controls/BitmapDrawing.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Modules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kPictureFrame = 1404;
constexpr int kStatementStatic = 1403;
constexpr int kQuestionStatic = 1402;
constexpr UINT kTitleText = 3808;
constexpr UINT kYesText = 1134;
constexpr UINT kNoText = 1166;
constexpr UINT kStatementText = 797;
constexpr UINT kQuestionText = 1836;
constexpr const char16_t* kHelpTopic = u"db_convert_book";

void SetText(HWND dialog, int control, UINT text) {
  SetDlgItemTextW(dialog, control, TextResourceLoader::LoadStringW(text).GetString());
}

}  // namespace

CConvertPhonebookDlg::CConvertPhonebookDlg(CPhonebook* model, HWND mainDialog, const CQString& helpFormat)
    : m_model(model), m_mainDialog(mainDialog), m_helpFormat(helpFormat) {
  BitmapButton::LoadImage(m_picture, GetModuleHandleW(nullptr), IDB_CONVERT_PICTURE);
  m_helpButton.m_szButton = SIZE{21, 22};
  m_helpButton.m_szImageBox = SIZE{14, 13};
}

CConvertPhonebookDlg::~CConvertPhonebookDlg() { BitmapButton::DeleteImage(m_picture); }

INT_PTR CConvertPhonebookDlg::Show(bool rightToLeft) {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(rightToLeft ? IDD_CONVERT_RTL : IDD_CONVERT),
                         m_mainDialog, DialogProc, reinterpret_cast<LPARAM>(this));
}

void CConvertPhonebookDlg::OnYes() { EndDialog(m_dialog, IDYES); }

void CConvertPhonebookDlg::OnNo() { EndDialog(m_dialog, IDNO); }

void CConvertPhonebookDlg::OnInitDialog() {
  SetWindowTextW(m_dialog, TextResourceLoader::LoadStringW(kTitleText).GetString());
  SetText(m_dialog, IDYES, kYesText);
  SetText(m_dialog, IDNO, kNoText);
  SetText(m_dialog, kStatementStatic, kStatementText);
  SetText(m_dialog, kQuestionStatic, kQuestionText);
  m_helpButton.SetBitmaps(IDB_HELP, IDB_HELP);
  m_helpButton.Attach(m_dialog, GetDlgItem(m_dialog, IDC_HELP));
}

void CConvertPhonebookDlg::OnPaint() {
  PAINTSTRUCT paint{};
  // BeginPaint validates the update region, so it runs even when the picture could not be loaded;
  // without it Windows would keep sending WM_PAINT.
  BeginPaint(m_dialog, &paint);
  if (m_picture.hBitmap != nullptr) DrawBitmapAtControl(m_picture, m_dialog, GetDlgItem(m_dialog, kPictureFrame));
  EndPaint(m_dialog, &paint);
}

INT_PTR CALLBACK CConvertPhonebookDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer is stored before it is read, because WM_INITDIALOG is itself handled through it.
  // Messages that come earlier, such as WM_SETFONT, find null and get the default handling.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
  auto* self = reinterpret_cast<CConvertPhonebookDlg*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      self->m_dialog = dialog;
      self->OnInitDialog();
      return TRUE;
    case WM_PAINT:
      self->OnPaint();
      return TRUE;
    case WM_DRAWITEM:
      if (wParam == IDC_HELP) {
        self->m_helpButton.Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDYES: self->OnYes(); return TRUE;
        case IDNO: self->OnNo(); return TRUE;
        // Escape and the close box arrive as IDCANCEL, a third result that a caller testing for
        // IDYES takes as a refusal.
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_HELP: ShowHelpTopic(self->m_helpFormat, kHelpTopic); return TRUE;
        default: return FALSE;
      }
    case WM_NCDESTROY:
      // With the slot cleared, a message that still comes after this one meets the null test above
      // instead of the object.
      SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
      return FALSE;
    default:
      return FALSE;
  }
}
