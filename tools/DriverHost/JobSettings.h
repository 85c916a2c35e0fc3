// The settings of the host's print job, from a small text file: one
// "key = value" a line, blank lines and lines starting with "#" ignored.
//
//   secure-print = yes          yes or no (default no): job type secure
//                               print with the body encrypted
//   passcode = 4711             the job's passcode (the body's password)
//   copies = 2                  1 to 9999 (default 1)
//   duplex = long-edge          none, long-edge or short-edge (default: the
//                               devmode's own, one-sided)
//   application = C:\Apps\x.exe the calling application's file
//   document-name = Report      the document's name given to StartDocPrinter
//                               and StartDoc (default: the document's file
//                               name)
//   job-id = 0                  the job id handed to StartDoc instead of the
//                               spooler's (0 to 4294967295)
//   owner = alice               the spooler job's owner (default: the user
//                               running the host)
//   client-job-data = L49=1     the parameter list a client application
//                               attaches to the job (client job data)
//   annotation-text = Job 7     client job parameter 42, the job
//                               annotation's text (added to the parameter
//                               list as "S42="; it cannot hold ";", which
//                               ends a parameter)
//   annotation-box = 144 36 9 72 72
//                               client job parameter 43: five signed 32-bit
//                               numbers (box width, box height, baseline,
//                               horizontal divisor, vertical divisor), added
//                               as a byte block "B43=" of 20 bytes, each
//                               number little-endian
//   annotation-box-bytes = 9000 parameter 43 as the bytes given, two
//                               hexadecimal digits a byte (any length, none
//                               included); not with annotation-box
//   job-identification = 10186  the job identification setting (data-model
//                               feature 931) as a value number, 1 to
//                               2147483647 (default: unset)
//   orientation = landscape     portrait or landscape (default: the
//                               devmode's own, portrait)
//   pages-per-sheet = 1         the N-up setting (data-model feature 215):
//                               1, 2, 4, 6, 9 or 16 (default: unset)
//   reset-dc-before-page = 2    a ResetDC before that page (1 to 9999; the
//                               number after the last page: before EndDoc):
//                               a new device context, ResetPDEV, the old one
//                               disabled, and StartDoc again with job id 0
//   page-drawing = TextOut FillPath; QueryDeviceSupport; none
//                               the drawing calls of each page, pages
//                               apart by ";": TextOut, StrokePath,
//                               FillPath, CopyBits, StretchBlt and
//                               QueryDeviceSupport, or none (default, and
//                               for pages past the list: one TextOut)
//   fit-to-paper = a4 75 centre the document fitted to another paper: a3,
//                               a4 or a5, the scale (fit, or a percent
//                               from 1 to 1000) and optionally the place
//                               on the sheet (top-left, the default,
//                               centre or bottom-right); the job's
//                               output paper then is that paper, given by
//                               its size. At 100 % the plug-in does not
//                               fit such a job: only a paper chosen from
//                               the model's list (not by size) makes it
//                               fit at 100 %
//   escape-inject = 0 16 1 *PageSize A4
//                               POSTSCRIPT_INJECTION sent through the escape
//                               hook before a page (0: before StartDoc; the
//                               number after the last page: before EndDoc):
//                               before-page, injection point (1 to 65535),
//                               page number (0 to 65535), then the text
//   escape-query = 1 0xF4357568 29230000 4
//                               an escape sent through the escape hook:
//                               before-page, escape number (decimal or 0x
//                               hexadecimal), input bytes in hexadecimal
//                               ("-": none), output size (0 to 4096); the
//                               host reports its answer and output bytes
//
// In the text values (document-name, owner, application, client-job-data,
// annotation-text, the text of escape-inject) "\xNN" stands for the byte NN and "\\" for one
// backslash, so that a value can hold line ends, escapes and bytes of any
// value; another backslash stands for itself. The bytes are read as UTF-8
// (escape-inject's text is taken as bytes).
//
// Each key at most once, but for escape-inject and escape-query, which may
// come any number of times and are sent in the file's order; an unknown
// key, a bad value or a repeated key is refused with the file's name and
// line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "tools/DriverHost/DevmodeSettings.h"
#include "tools/DriverHost/HostEscapes.h"

namespace driverhost {

struct JobSettings {
  bool fSecurePrint = false;
  std::u16string passcode;
  WORD copies = 1;
  SHORT duplex = 0;  // DMDUP_*; 0 leaves the devmode's
  std::u16string application;
  std::optional<std::u16string> documentName;
  std::optional<DWORD> jobId;
  std::optional<std::u16string> owner;
  std::u16string clientJobData;
  std::optional<unsigned> resetDcBeforePage;
  // The driver function numbers of each page's drawing calls.
  std::vector<std::vector<ULONG>> pageDrawing;
  // The paper the document is fitted to; none for no fitting.
  struct FitToPaper {
    int widthMillimetres = 0;
    int lengthMillimetres = 0;
    LONG paperValue = 0;  // the paper's data-model page size (feature 168)
    int percent = 0;  // 0: fit into the paper
    int placement = 0;  // 0 top left, 1 centre, 2 bottom right
  };
  std::optional<FitToPaper> fitToPaper;
  // The escapes sent through the escape hook, in the file's order.
  std::vector<HostEscape> escapes;
  // The job annotation's client job parameters 42 and 43.
  std::optional<std::u16string> annotationText;
  std::optional<std::vector<BYTE>> annotationBox;
  std::optional<LONG> jobIdentification;
  SHORT orientation = 0;  // DMORIENT_*; 0 leaves the devmode's
  std::optional<LONG> nup;  // the data-model N-up value, 7240 to 7245
};

// Throws HostError naming the file and line of what it refuses.
JobSettings ReadJobSettings(const std::filesystem::path& file);
JobSettings ParseJobSettings(const std::string& text, const std::string& fileName);

// The parameter list attached to the spooler's job: client-job-data, then
// the annotation's parameters when given.
std::u16string ClientJobParameterList(const JobSettings& settings);

// The private-block items that carry the settings as the user-interface
// library stores them: the job's data-model settings (job type, body
// encryption, passcode, and the switch that lets the job carry its job
// ticket, always on) and the calling application's name.
std::vector<DevmodeItem> JobSettingItems(const JobSettings& settings);

}  // namespace driverhost
