// A job laid out as the Windows PostScript driver lays its stream (header
// comments, prolog, document setup with the page size, one page setup per
// page, trailer), whose page k draws a frame and prints "P<k>", so that a
// test can impose or reorder it and read the page numbers back.
#pragma once

#include <string>

namespace testsupport {

struct NumberedPageJobShape {
  int pages = 1;
  int width = 612;  // declared in the document setup, points
  int height = 792;
  std::string beforeProlog;  // code between the header comments and %%BeginProlog
  std::string pageSetup;     // code in each page setup, after the page's save
  std::string trailer;       // code after %%Trailer
};

std::string NumberedPageJob(const NumberedPageJobShape& shape);

}  // namespace testsupport
