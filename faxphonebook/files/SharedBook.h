// Whether an open book counts as shared, so that it is not edited: a path in
// the Windows form on a drive from G: to Z: (either case) or beginning with
// two backslashes, a book opened with "-^", or a book that lies on a network
// file system of this machine.
#pragma once

#include "outside/Brannel/CQString.h"

// Answers whether the file at the path lies on a network file system.
using NetworkFileSystemCheck = bool (*)(const CQString& path);

// The check of this machine: the file system type of the path's folder
// (NFS, SMB/CIFS, AFS, Coda, 9P and the like).
bool IsOnNetworkFileSystem(const CQString& path);

bool IsSharedBook(const CQString& path, bool readOnlyRequest,
                  NetworkFileSystemCheck onNetwork = IsOnNetworkFileSystem);
