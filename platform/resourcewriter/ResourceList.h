// The list of a target's resources that cmake/Modules.cmake writes for the
// generator, turned into the resources to lay out.
//
// One line each, fields separated by tabs:
//   resource <TAB> type <TAB> id <TAB> file    the file's bytes as a resource
//   strings <TAB> file                         a string table source
//                                              (StringTableSource.h), as
//                                              RT_STRING blocks
// A type is a number, one of the predefined types by name (RCDATA, STRING,
// BITMAP, ...: the RT_ names without RT_) or any other name; an id is a
// number or a name. Names are kept in upper case. Empty lines are skipped.
#pragma once

#include <string_view>
#include <vector>

#include "platform/resourcewriter/ResourceSectionWriter.h"

namespace platform::resourcewriter {

// Reads every file the list names; throws std::runtime_error naming the
// list's line, or the file and line of a string table source, on an error.
std::vector<ResourceToWrite> ReadResourceList(std::string_view list, const std::string& listName);

}  // namespace platform::resourcewriter
