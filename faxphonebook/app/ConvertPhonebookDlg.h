// CConvertPhonebookDlg: the question whether to convert a book of the older
// format (dialog 245, right-to-left 32798): a picture, the statement and the
// question, Yes, No and a help button that opens the topic
// "db_convert_book".
#pragma once

#include "faxphonebook/controls/BitmapButton.h"
#include "faxphonebook/controls/ImageRecord.h"
#include "faxphonebook/model/CPhonebook.h"
#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

class CConvertPhonebookDlg {
 public:
  CConvertPhonebookDlg(CPhonebook* model, HWND mainDialog, const CQString& helpFormat);
  virtual ~CConvertPhonebookDlg();
  CConvertPhonebookDlg(const CConvertPhonebookDlg&) = delete;
  CConvertPhonebookDlg& operator=(const CConvertPhonebookDlg&) = delete;

  // Shows the dialog modal to the main dialog; IDYES or IDNO (IDCANCEL when
  // it is closed otherwise).
  INT_PTR Show(bool rightToLeft);

  virtual void OnYes();
  virtual void OnNo();

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void OnInitDialog();
  void OnPaint();

  CPhonebook* m_model;
  ImageRecord m_picture;
  HWND m_mainDialog;
  HWND m_dialog = nullptr;
  BitmapButton m_helpButton;
  CQString m_helpFormat;
};
