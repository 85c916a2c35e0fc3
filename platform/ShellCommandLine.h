// CommandLineToArgvW: the shell's splitting of one command line into
// arguments, by the Windows rules:
//
// - The first argument follows the program-name rule: when the line begins
//   with a double quote it runs to the next double quote (which is dropped),
//   otherwise to the first blank (space or tab). Backslashes mean nothing
//   there.
// - The other arguments are separated by blanks. A double quote switches the
//   "in quotes" mode, in which blanks belong to the argument; inside quotes
//   two double quotes in a row give one literal double quote.
// - 2n backslashes before a double quote give n backslashes and the quote
//   switches the mode; 2n+1 backslashes before a double quote give n
//   backslashes and a literal double quote; backslashes not before a double
//   quote are taken as they are.
// - An empty line answers the path of the running program as the only
//   argument.
#pragma once

#include "platform/LocalMemory.h"
#include "platform/WinTypes.h"

// Answers an array of *numArgs argument pointers, held with their texts in
// one block that the caller frees with LocalFree; null with the last error
// set when numArgs is null (ERROR_INVALID_PARAMETER) or memory runs out.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* numArgs);
