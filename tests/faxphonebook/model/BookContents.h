// What a book holds, read with a store of its own, for tests that check a
// book after the code under test wrote it.
#pragma once

#include <string>
#include <vector>

namespace modeltest {

// One line per entry, sorted: "name fax" for a person and "[group] member,
// ..." for a group with its members' names in the book's order.
std::vector<std::string> BookContents(const std::u16string& path);

}  // namespace modeltest
