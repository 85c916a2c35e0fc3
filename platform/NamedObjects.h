// Names of kernel objects (mutexes, events, sections) and where they live.
//
// An unnamed object belongs to its process. A named object is a file that
// every process opening the name maps and shares:
//
//   "Global\Name"          machine-wide: <machine>/objects/<Name>.<kind>
//   "Local\Name", "Name"   per user:     <machine>/users/<uid>/objects/<Name>.<kind>
//
// The name after the prefix is case-sensitive and may not contain "\"; it is
// encoded with EncodeNameComponent, so it never leaves its folder. Object
// files are created with mode 0600 (never following a link); a file that is
// not a regular file, belongs to another user or grants any group or other
// permission is refused with ERROR_ACCESS_DENIED, so another user can
// neither take an object over nor feed it. The machine-wide folder is
// created sticky and writable by all (like /tmp), so each user can make
// objects there and none can remove or replace another's.
//
// Lifetime follows Windows: an object exists while some process holds a
// handle to it (or a view of a section). Each holder keeps a shared lock on
// the file; a Create* that finds no holder starts the object afresh (and does
// not report ERROR_ALREADY_EXISTS), even when a file was left behind by a
// process that was killed. The last holder to close removes the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

enum class NamedObjectKind { Mutex, Event, Section };

// Removes the file behind a named object, as a clean-up for files that
// processes left behind. Processes that still hold the object keep using it;
// later Create* calls make a new object. Answers false (with the last error)
// when the name is invalid or the file cannot be removed; a missing file is
// success.
bool RemoveNamedObject(NamedObjectKind kind, std::u16string_view name);

// Removes the file behind a named object only when this user could not use
// it: it belongs to another user, grants group or other permissions, or is
// not a regular file (what Create* refuses with ERROR_ACCESS_DENIED). An
// object of this user is left alone, so a caller that was refused can clear
// a squatted name without ever removing a live object of its own user.
// Answers true when such a file was removed.
bool RemoveForeignNamedObject(NamedObjectKind kind, std::u16string_view name);

}  // namespace platform
