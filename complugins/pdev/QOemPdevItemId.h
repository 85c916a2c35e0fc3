// The ids of the per-PDEV item store (QOemPdev), each with its form and
// meaning. Forms: D a 32-bit number, S a text, B bytes (PdevItemStore.h has
// how each is laid out); "presence" means readers ask only whether the item
// exists. Any other id may be written by the workflow library.
//
// Outside writers (the private escape QLV_ESC_PERSIST_DATA and client job
// data) may set only the facts given with a job: the ids for which
// IsItemSettableFromOutside answers true. The ids that steer the job (its
// devmode, redirection and the redirect file's path, refusal of output, the
// watermark side job that turns body encryption off, the page and booklet
// state, ...) are the plug-in's own; the workflow library, which the plug-in
// trusts, keeps full access.
#pragma once

#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "platform/WinTypes.h"

enum QOemPdevItemId : LONG {
  // B: the job's whole devmode as the driver gave it (public and private
  // parts, dmSize + dmDriverExtra bytes). Storing it also stores an empty
  // item 22. Outside writers may not set it: later code trusts its sizes.
  QOEMPDEV_ITEM_JOB_DEVMODE = 1,
  // S: text the output road reads for the walk-up workflow.
  QOEMPDEV_ITEM_WALKUP_TEXT = 3,
  // D, presence: the output road closes the redirect file and refuses every
  // further buffer.
  QOEMPDEV_ITEM_REFUSE_OUTPUT = 4,
  // D, presence: the job's output goes to a redirect file for
  // post-processing.
  QOEMPDEV_ITEM_REDIRECT_JOB = 5,
  // S: the path of the redirect file.
  QOEMPDEV_ITEM_REDIRECT_FILE_PATH = 6,
  // S: the document name.
  QOEMPDEV_ITEM_DOCUMENT_NAME = 7,
  // D: the booklet mode: 0 none, 1 PostScript booklet, 2 its second form.
  QOEMPDEV_ITEM_BOOKLET_MODE = 8,
  // D, presence: the end-of-job byte has been sent.
  QOEMPDEV_ITEM_END_OF_JOB_SENT = 9,
  // D: post-processing of the redirect file has begun.
  QOEMPDEV_ITEM_POST_PROCESSING_BEGUN = 10,
  // D: non-zero: a watermark side job, not the main job (no ticket, no LAN
  // fax data, no fit-to-page, no post-processing, body encryption bypassed).
  QOEMPDEV_ITEM_WATERMARK_SIDE_JOB = 11,
  // S: the job owner's user text given with the job (accounting).
  QOEMPDEV_ITEM_OWNER_USER = 13,
  // S: the job owner's account text given with the job.
  QOEMPDEV_ITEM_OWNER_ACCOUNT = 14,
  // D: the accounting sub-type given with the job (0, 1 or 2).
  QOEMPDEV_ITEM_OWNER_SUBTYPE = 15,
  // D: the spooler's job id.
  QOEMPDEV_ITEM_JOB_ID = 16,
  // D: the current page number.
  QOEMPDEV_ITEM_CURRENT_PAGE = 17,
  // D: 1 when the fit-to-page procedure set was written for the job.
  QOEMPDEV_ITEM_FIT_TO_PAGE_ACTIVE = 18,
  // D: non-zero when an insertion generator applied the internal 180-degree
  // rotation to the job's pages; the booklet imposition then turns no sheet.
  QOEMPDEV_ITEM_INTERNAL_ROTATION_APPLIED = 20,
  // B: the saved parse state of the devmode's document-property list
  // (QDevmode::QDevmodeWithCachingInPdev); emptied whenever item 1 is stored.
  QOEMPDEV_ITEM_DOCPROP_LIST_STATE = 22,
  // D: the first page's orientation (5010 or 5011), stored by the insertion
  // generators on page 1 and read by the layout rotation rules.
  QOEMPDEV_ITEM_FIRST_PAGE_ORIENTATION = 24,
  // S: the job owner's third accounting text given with the job.
  QOEMPDEV_ITEM_OWNER_THIRD_TEXT = 25,
  // S: the two account secrets given with the job (encrypted into the
  // ticket).
  QOEMPDEV_ITEM_OWNER_SECRET_FIRST = 26,
  QOEMPDEV_ITEM_OWNER_SECRET_SECOND = 27,
  // D: 0 turns the job's own accounting texts off for some device settings
  // (1 when absent).
  QOEMPDEV_ITEM_OWNER_ACCOUNTING = 29,
  // S: the secure-print passcode given with the job.
  QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE = 30,
  // D: the VARIZ 2-up flag of the job (1 or 0).
  QOEMPDEV_ITEM_VARIZ_2UP = 32,
  // S: the calling application's name and version given with the job.
  QOEMPDEV_ITEM_APPLICATION_NAME = 33,
  QOEMPDEV_ITEM_APPLICATION_VERSION = 34,
  // S: the job's user name given with the job.
  QOEMPDEV_ITEM_USER_NAME = 45,
  // S: the computer name given with the job.
  QOEMPDEV_ITEM_COMPUTER_NAME = 46,
  // S: the user's domain given with the job.
  QOEMPDEV_ITEM_USER_DOMAIN = 47,
  // D: the job's page count (the page-count escape; the SendPage hook).
  QOEMPDEV_ITEM_PAGE_COUNT = 48,
  // D: non-zero: rebuild the insertion list at the next injection point.
  QOEMPDEV_ITEM_REBUILD_INSERTIONS = 49,
  // S: the LDAP user name given with the job.
  QOEMPDEV_ITEM_LDAP_USER_NAME = 51,
  // D: non-zero: rebuild the insertion list (the layout rotation rules).
  QOEMPDEV_ITEM_ROTATION_REBUILD = 52,
  // D: collation facts given with the job: 56 takes part in the collation
  // decision, 57 non-zero sets the driver-collation flag.
  QOEMPDEV_ITEM_COLLATION_SETTING = 56,
  QOEMPDEV_ITEM_DRIVER_COLLATION = 57,
  // D: the rotation state of the layout feature.
  QOEMPDEV_ITEM_ROTATION_STATE = 58,
  // D, presence: no telemetry is collected or sent for the job.
  QOEMPDEV_ITEM_NO_TELEMETRY = 59,
  // S: stored-job facts given with the job, read by the ticket builder:
  // the stored job's name, its second value, its access ("Public" or
  // "Private"), a switch ("True" or another text) and the switch's value.
  QOEMPDEV_ITEM_STORED_JOB_NAME = 60,
  QOEMPDEV_ITEM_STORED_JOB_VALUE = 61,
  QOEMPDEV_ITEM_STORED_JOB_ACCESS = 64,
  QOEMPDEV_ITEM_STORED_JOB_SWITCH = 65,
  QOEMPDEV_ITEM_STORED_JOB_SWITCH_VALUE = 66,
  // S: the port text of a walk-up job.
  QOEMPDEV_ITEM_WALKUP_PORT = 101,
};

static_assert(QOEMPDEV_ITEM_JOB_DEVMODE == PDEV_ITEM_JOB_DEVMODE);

// Whether an outside writer (QLV_ESC_PERSIST_DATA, client job data) may set
// the id: only the facts given with a job.
constexpr bool IsItemSettableFromOutside(LONG id) {
  switch (id) {
    case QOEMPDEV_ITEM_DOCUMENT_NAME:
    case QOEMPDEV_ITEM_OWNER_USER:
    case QOEMPDEV_ITEM_OWNER_ACCOUNT:
    case QOEMPDEV_ITEM_OWNER_SUBTYPE:
    case QOEMPDEV_ITEM_OWNER_THIRD_TEXT:
    case QOEMPDEV_ITEM_OWNER_SECRET_FIRST:
    case QOEMPDEV_ITEM_OWNER_SECRET_SECOND:
    case QOEMPDEV_ITEM_OWNER_ACCOUNTING:
    case QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE:
    case QOEMPDEV_ITEM_APPLICATION_NAME:
    case QOEMPDEV_ITEM_APPLICATION_VERSION:
    case QOEMPDEV_ITEM_USER_NAME:
    case QOEMPDEV_ITEM_COMPUTER_NAME:
    case QOEMPDEV_ITEM_USER_DOMAIN:
    case QOEMPDEV_ITEM_REBUILD_INSERTIONS:
    case QOEMPDEV_ITEM_LDAP_USER_NAME:
    case QOEMPDEV_ITEM_COLLATION_SETTING:
    case QOEMPDEV_ITEM_DRIVER_COLLATION:
    case QOEMPDEV_ITEM_NO_TELEMETRY:
    case QOEMPDEV_ITEM_STORED_JOB_NAME:
    case QOEMPDEV_ITEM_STORED_JOB_VALUE:
    case QOEMPDEV_ITEM_STORED_JOB_ACCESS:
    case QOEMPDEV_ITEM_STORED_JOB_SWITCH:
    case QOEMPDEV_ITEM_STORED_JOB_SWITCH_VALUE:
      return true;
    default:
      return false;
  }
}
