/*
 * Turns a caller's token list into folded words and tests names against them. ReadSearchTokens
 * folds the tokens, but MatchesTokens takes a name that is already folded, so the caller must fold
 * it with FoldText first.
 */
#include "outside/Drommel/BookSearch.h"

#include "outside/Drommel/BookTexts.h"

namespace drommel {
namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == 0x00A0; }

bool MatchesWordStart(std::u16string_view name, std::u16string_view token) {
  for (std::size_t start = 0; start + token.size() <= name.size(); ++start) {
    // Only a start at the beginning or after a blank counts: in "anna lee" the token "lee" matches
    // at 5, while "na" does not match.
    if (start > 0 && !IsBlank(name[start - 1])) continue;
    if (IsBlank(name[start])) continue;
    if (name.compare(start, token.size(), token) == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<std::u16string> ReadSearchTokens(PhonebookTokenList list, bool wide) {
  std::vector<std::u16string> tokens;
  if (list == nullptr) return tokens;
  for (int i = 0; i < MAX_SEARCH_TOKENS; ++i) {
    const PhonebookTokenRecord* record = list[i];
    if (record == nullptr || record->text == nullptr) break;
    std::u16string token = wide ? ReadWideField(static_cast<const WCHAR*>(record->text), PHONEBOOK_TOKEN_WIDTH)
                                : ReadAnsiField(static_cast<const char*>(record->text), PHONEBOOK_TOKEN_WIDTH);
    // Removes one star only, so "an**" still looks for a literal "an*".
    if (!token.empty() && token.back() == u'*') token.pop_back();
    if (!token.empty()) tokens.push_back(FoldText(token));
  }
  return tokens;
}

bool MatchesTokens(std::u16string_view foldedName, const std::vector<std::u16string>& tokens) {
  for (const std::u16string& token : tokens) {
    if (!MatchesWordStart(foldedName, token)) return false;
  }
  return true;
}

}  // namespace drommel
