// Converting a book of the old format (P) into a new-format book (N) that
// loses nothing and leaves nothing half made. The entries of P are copied in
// two passes, persons first, then each group with its members found in the
// new book by name and fax (so a group whose id is lower than its members'
// converts whole). The new book is written to a new temporary file beside N
// and renamed over N only when complete: an N that the user agreed to
// replace stays until then, and on any failure the temporary file goes and
// P and N are as they were.
#pragma once

#include "faxphonebook/store/PhonebookDB.h"
#include "outside/Brannel/CQString.h"

// The new-format path of a book: the path up to and including its last "."
// followed by "qpb2" (a path without "." gives "qpb2").
CQString NewFormatPath(const CQString& oldPath);

// Whether P opens read-write in the store as a book that is not large, the
// condition for offering its conversion. Leaves the store closed.
bool CanConvertBook(PhonebookDB& store, const CQString& oldPath);

// Writes N from P. The store is the model's; it is closed on return. True
// when N is complete; false leaves P and N unchanged.
bool ConvertBook(PhonebookDB& store, const CQString& oldPath, const CQString& newPath);
