// The command line of the phonebook utility, read from its arguments.
//
// An argument equal to "-f", "-p", "-t", "-^", "-n" or "-h" is an option; the
// next argument, trimmed of blanks, is its value unless it is an option too
// (then the value is empty). Only the first occurrence of an option counts.
// "-t", "-^", "-n" and "-h" are read only when "-f" names a book. Options are
// whole arguments: a path that holds "-t" or "-h" sets nothing, and "-n"
// never takes a value from part of a path.
#pragma once

#include <string>
#include <vector>

#include "outside/Brannel/CQString.h"

struct SkelboCommandLine {
  CQString bookPath;          // "-f": the book to open
  CQString secondBookPath;    // "-p": the target of the copy button
  bool noFileCommands = false;  // "-t" with a value: New and Open disabled
  bool readOnlyRequest = false;  // "-^" with a value: the book opens read-only
  CQString printerName;       // "-n": the printer whose texts are loaded
  CQString helpFormat;        // "-h": the help-path format

  // The arguments after the program's name, in UTF-8.
  static SkelboCommandLine Parse(const std::vector<std::string>& arguments);
};
