// Buttons: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
#pragma once

#include "platform/ui/UiTypes.h"

// The button type is a number in the low four bits, not a set of flags, so mask with BS_TYPEMASK
// and compare for equality. BS_AUTOCHECKBOX (3) contains the bit of BS_CHECKBOX (2), and a bit
// test would confuse them. BS_BITMAP and BS_NOTIFY lie above the mask and can be added to a type.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_3STATE = 0x00000005;
constexpr DWORD BS_AUTO3STATE = 0x00000006;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD BS_TYPEMASK = 0x0000000F;
constexpr DWORD BS_BITMAP = 0x00000080;
constexpr DWORD BS_NOTIFY = 0x00004000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;

// The check values fill the two lowest bits, which leaves room for BST_PUSHED and BST_FOCUS in the
// BM_GETSTATE result: checked with focus is 0x0009.
constexpr WPARAM BST_UNCHECKED = 0x0000;
constexpr WPARAM BST_CHECKED = 0x0001;
constexpr WPARAM BST_INDETERMINATE = 0x0002;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

// A push button's picture from an image list (its first image), placed in
// the button less the margins; the button does not own the list.
constexpr UINT BCM_FIRST = 0x1600;
constexpr UINT BCM_SETIMAGELIST = BCM_FIRST + 2;
constexpr UINT BCM_GETIMAGELIST = BCM_FIRST + 3;
constexpr UINT BUTTON_IMAGELIST_ALIGN_LEFT = 0;
constexpr UINT BUTTON_IMAGELIST_ALIGN_RIGHT = 1;
constexpr UINT BUTTON_IMAGELIST_ALIGN_TOP = 2;
constexpr UINT BUTTON_IMAGELIST_ALIGN_BOTTOM = 3;
constexpr UINT BUTTON_IMAGELIST_ALIGN_CENTER = 4;
struct BUTTON_IMAGELIST {
  HIMAGELIST himl;
  // Distances inward from each edge of the button, not a rectangle in coordinates.
  RECT margin;
  // One alignment value, not a combination; it fixes one axis and the picture stays centred on the
  // other.
  UINT uAlign;
};

constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DBLCLK = 5;
// The two focus notifications are sent only by buttons with BS_NOTIFY.
constexpr WORD BN_SETFOCUS = 6;
constexpr WORD BN_KILLFOCUS = 7;

// Owner drawing (WM_DRAWITEM).
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
// These bits combine: a pressed button with the focus has 0x0011.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;
