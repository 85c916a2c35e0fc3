// The fixed job facts of the per-PDEV state that its parts hand to each
// other besides the item store: the paper facts of the insertion
// generators, the layout feature's per-job state, and the job-settings
// block that EnablePDEV, the page-start decisions and the generators share.
// Each struct lists its members in declaration order with their values when
// the state is built; ResetPDEV carries some of them to the new state (said
// per member).
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

// The data-model value number that means "unspecified".
inline constexpr DWORD PDEV_VALUE_UNSPECIFIED = 5001;

// Written by the insertion generators: the public devmode's custom-size
// flag and three of its paper values (size, width, length). All carried by
// ResetPDEV.
struct QOemPdevPaperFacts {
  BYTE fCustomPaperSize = 0;
  LONG lPaperSize = -1;
  LONG lPaperWidth = -1;
  LONG lPaperLength = -1;
};

// The layout feature's per-job rotation and layout facts. ResetPDEV carries
// all of them but the first and third of adwTraySelection and fLayoutDone.
struct QOemPdevLayoutState {
  DWORD adwRotation[3] = {PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED};
  BYTE fRotationDecided = 0;
  DWORD dwLayoutValue = 0;
  // Zero until the layout feature writes it.
  ULONGLONG ullPackedPaperSize = 0;
  // The tray selection (QOemPdevTraySelection names the entries); the job
  // ticket reads the tray.
  DWORD adwTraySelection[4] = {PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED, PDEV_VALUE_UNSPECIFIED,
                               PDEV_VALUE_UNSPECIFIED};
  BYTE fLayoutDone = 0;
};

// Entries of QOemPdevLayoutState::adwTraySelection that the insertion
// generators' tray and media-type selection writes at each injection call:
// the tray and the media type it resolved. The job ticket writes the tray
// into its media source.
enum QOemPdevTraySelection : int {
  TRAY_SELECTION_TICKET_TRAY = 1,
  TRAY_SELECTION_MEDIA_TYPE = 3,
};

// Indexes of QOemPdev::m_adwJobSettings that EnablePDEV and the page-start
// decisions fill.
enum QOemPdevJobSetting : int {
  JOB_SETTING_JOB_COLLATION = 1,     // data-model feature 45
  JOB_SETTING_DEVICE_COLLATION = 2,  // the device's collation setting, or item 56
  JOB_SETTING_OUTPUT_FORMAT = 3,     // the PostScript output format
  // Written on the first page of a driver-collated job and carried by
  // ResetPDEV: the collate value, and the media size (feature 168 of the
  // job's media collection) that the page-set tracking reads.
  JOB_SETTING_COLLATE = 4,
  JOB_SETTING_TRACKED_MEDIA_SIZE = 5,
  JOB_SETTING_COUNT = 16,
};
