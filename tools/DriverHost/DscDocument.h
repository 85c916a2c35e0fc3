// The sections of a DSC PostScript document that the host prints through
// the plug-in as the driver prints an application's drawing: the header
// comments that describe the content, the prolog's and the setup's code,
// and each page's setup and marks. The host writes the document's
// structure itself (DocumentJob.h); it takes only these parts from the
// document.
//
// The document starts with a "%!PS" line; its prolog is between
// "%%BeginProlog" and "%%EndProlog", its setup between "%%BeginSetup" and
// "%%EndSetup" (both may be missing), and each page is a "%%Page:" section
// with a page setup between "%%BeginPageSetup" and "%%EndPageSetup" and its
// marks after it, up to its "showpage" line, which the driver writes
// itself when the page is sent. Lines keep their own line ends.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace driverhost {

struct DscPage {
  std::string pageSetup;
  std::string marks;
};

struct DscDocument {
  // Header comments other than those the driver writes itself (%%Title,
  // %%Creator, %%Pages, %%PageOrder, %%Orientation, %%BoundingBox).
  std::string comments;
  std::string prolog;
  std::string setup;
  std::vector<DscPage> pages;
};

// Throws HostError naming the document and the line of what it refuses: no
// "%!PS" first line, no page, a page without its page setup or its
// "showpage" line, a section that is not closed.
DscDocument ParseDscDocument(const std::vector<BYTE>& bytes, const std::string& name);

}  // namespace driverhost
