// Search tokens: the caller's token list read within its bounds, and the
// match rule. A name matches when every token matches, ignoring case, the
// start of some word of the name (words are separated by blanks); a token's
// trailing "*" only marks it as a prefix, and every other character,
// "%", "_" and "\" among them, matches itself. No token matches every name.
#pragma once

#include <string>
#include <vector>

#include "outside/Drommel/PhonebookBlocks.h"

namespace drommel {

// At most this many tokens of a list are read; a list is ended by a null
// element or an element whose text is null.
constexpr int MAX_SEARCH_TOKENS = 64;

// The folded tokens of a wide (UTF-16) or narrow (ANSI code page) list,
// without their trailing "*"; tokens that are empty then are dropped.
std::vector<std::u16string> ReadSearchTokens(PhonebookTokenList list, bool wide);

// Whether the folded name matches every folded token.
bool MatchesTokens(std::u16string_view foldedName, const std::vector<std::u16string>& tokens);

}  // namespace drommel
