// The fading notice's resources: its four dialog templates (registered as
// tables with the program's other dialogs), and per kind the background
// bitmap and the GIF status picture compiled into the program, with the
// icons of its two buttons.
#pragma once

#include "platform/WinTypes.h"

namespace jobtracker {

constexpr int kNoticeControlStatusPicture = 5102;
constexpr int kNoticeControlMessage = 5095;
constexpr int kNoticeControlJobName = 5096;
constexpr int kNoticeControlPrinterLabel = 5097;
constexpr int kNoticeControlFifthText = 5098;
constexpr int kNoticeControlLink = 5099;
constexpr int kNoticeControlOptions = 5103;
constexpr int kNoticeControlClose = 5104;
constexpr int kNoticeControlPrinterPicture = 5105;

constexpr int kNoticeIconClose = 582;
constexpr int kNoticeIconOptions = 584;

// What a notice of one kind (1 to 4) is made from.
struct NoticeKindResources {
  int dialogTemplate;
  int background;     // bitmap
  int statusPicture;  // "BINARY", GIF
};

// The resources of the kind; null for a kind outside 1 to 4.
const NoticeKindResources* NoticeResourcesOfKind(int kind);

// Registers the templates 570, 571, 572 and 587 under the module.
void RegisterNoticeTemplates(HINSTANCE module);

}  // namespace jobtracker
