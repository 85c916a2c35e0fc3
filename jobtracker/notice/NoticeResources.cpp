/*
 * Holds the tables that turn a notice kind into resource numbers and a dialog layout. At
 * registration each layout row is built into a template in memory; later a notice looks up its
 * kind, and the template number found there leads to the registered dialog. The template numbers
 * therefore stand in both tables and must agree.
 */
#include "jobtracker/notice/NoticeResources.h"

#include <array>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Static.h"

namespace jobtracker {
namespace {

// Indexed by kind - 1, so the order of rows is the numbering of the kinds: kind 4 is the row with
// template 587. Kinds 3 and 4 share the status picture 581.
constexpr std::array<NoticeKindResources, 4> kKinds{{
    {570, 576, 579},
    {571, 577, 580},
    {572, 578, 581},
    {587, 586, 581},
}};

// Where a control of the notice lies in one template, in dialog units.
struct Place {
  short x, y, cx, cy;
};

// The owner-draw style makes the control ask its dialog to paint it through WM_DRAWITEM; without
// an answer there it stays blank.
DialogItemTemplate Line(int id, Place place) {
  return DialogItemTemplate{static_cast<WORD>(id), WC_STATICW, u"Static", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_OWNERDRAW,
                            0, place.x, place.y, place.cx, place.cy};
}

DialogItemTemplate Button(int id, Place place) {
  return DialogItemTemplate{static_cast<WORD>(id), WC_BUTTONW, u"", WS_CHILD | WS_VISIBLE | BS_BITMAP, 0,
                            place.x, place.y, place.cx, place.cy};
}

// The controls of one template; a line the template lacks has no place.
struct Layout {
  // Optional lines are pointers, so null can say that a template has no such control.
  int id;
  Place message;
  Place jobName;
  Place printerLabel;
  const Place* fifthText;
  const Place* link;
  Place options;
  Place close;
};

// The layout table stores the addresses of these places, so they have to live as long as it does.
constexpr Place kFifthDetail{27, 38, 177, 8};
constexpr Place kLinkDetail{27, 46, 177, 8};
constexpr Place kLinkOther{27, 38, 177, 8};
constexpr Place kFifthAttention{27, 46, 177, 8};
constexpr Place kLinkAttention{27, 54, 177, 8};

// Lines are stacked by hand. In 587 the message is 19 units high from 9, so the job name starts at
// 28 and the printer label, 8 units on, at 36.
const std::array<Layout, 4> kLayouts{{
    {570, {27, 10, 177, 8}, {27, 20, 177, 8}, {27, 28, 177, 8}, nullptr, nullptr, {227, 10, 10, 10}, {237, 10, 10, 10}},
    {571, {27, 10, 177, 8}, {27, 20, 177, 8}, {27, 28, 177, 8}, &kFifthDetail, &kLinkDetail, {209, 10, 10, 10},
     {219, 10, 10, 10}},
    {572, {27, 10, 177, 8}, {27, 20, 177, 8}, {27, 28, 177, 8}, nullptr, &kLinkOther, {209, 10, 10, 10},
     {219, 10, 10, 10}},
    {587, {27, 9, 177, 19}, {27, 28, 177, 8}, {27, 36, 177, 8}, &kFifthAttention, &kLinkAttention, {209, 10, 10, 10},
     {219, 10, 10, 10}},
}};

DialogTemplate NoticeTemplate(const Layout& layout) {
  // The style lacks WS_VISIBLE, so the window stays hidden until it is shown explicitly after its
  // set-up.
  constexpr DWORD style = WS_POPUP | WS_SYSMENU | DS_CENTER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK;
  DialogTemplate dialog{style, 0, 0, 0, 240, 70, u"", u"Arial", 8, {}};
  dialog.items.push_back(Line(kNoticeControlStatusPicture, {12, 10, 24, 24}));
  dialog.items.push_back(Line(kNoticeControlMessage, layout.message));
  dialog.items.push_back(Line(kNoticeControlJobName, layout.jobName));
  dialog.items.push_back(Line(kNoticeControlPrinterLabel, layout.printerLabel));
  // An omitted control makes GetDlgItem answer null, which users of the dialog have to expect for
  // this line and for the link.
  if (layout.fifthText != nullptr) dialog.items.push_back(Line(kNoticeControlFifthText, *layout.fifthText));
  if (layout.link != nullptr) dialog.items.push_back(Line(kNoticeControlLink, *layout.link));
  dialog.items.push_back(Button(kNoticeControlOptions, layout.options));
  dialog.items.push_back(Button(kNoticeControlClose, layout.close));
  dialog.items.push_back(Line(kNoticeControlPrinterPicture, {204, 20, 25, 25}));
  return dialog;
}

}  // namespace

const NoticeKindResources* NoticeResourcesOfKind(int kind) {
  // Checked before the subtraction, so kind 0 cannot turn into a huge index.
  if (kind < 1 || kind > static_cast<int>(kKinds.size())) return nullptr;
  return &kKinds[static_cast<std::size_t>(kind - 1)];
}

void RegisterNoticeTemplates(HINSTANCE module) {
  for (const Layout& layout : kLayouts) platform::ui::RegisterDialogResource(module, layout.id, NoticeTemplate(layout));
}

}  // namespace jobtracker
