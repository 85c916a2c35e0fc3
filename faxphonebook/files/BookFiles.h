// File operations on whole book files that leave nothing half made: a new
// temporary file beside a target, created exclusively, and copying a book
// onto another path through such a file.
#pragma once

#include "faxphonebook/store/PhonebookDB.h"
#include "outside/Brannel/CQString.h"

// Creates a new, empty file beside the target ("<target>.<pid>-<k>.tmp"),
// exclusively: a name that exists already is never taken, whoever made it.
// Answers its name, or empty (with the last error) when none could be made.
CQString CreateTemporaryFileBeside(const CQString& target);

// Whether two paths name the same existing file (by any name).
bool IsSameFile(const CQString& first, const CQString& second);

// Copies the book file at source to target: written to a temporary file
// beside the target and renamed over it only when complete, so an existing
// target stays whole until then. Copying a file onto itself fails with
// ERROR_SHARING_VIOLATION (as on Windows) and changes nothing. On failure
// the last error tells why and no temporary file is left.
bool CopyBookFile(const CQString& source, const CQString& target);

// Makes an empty book of the older format at the path with the library's
// narrow set and opens it read-write in the store (for sample books and
// benchmarks; the utility itself never makes old books). False when the
// library or its narrow set is missing or the book cannot be made.
bool CreateOldFormatBook(PhonebookDB& store, const CQString& path);
