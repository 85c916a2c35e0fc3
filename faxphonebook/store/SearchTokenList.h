// The search tokens that filter enumeration, in the form the store library
// reads them: a contiguous array of pointers to shared-pointer control
// records whose first field points to one token (Char[32], NUL-terminated),
// ended by a control record that points to no text. The library receives
// the address of the first element.
#pragma once

#include <string_view>
#include <vector>

#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Drommel/PhonebookBlocks.h"

template <typename Char>
class SearchTokenList {
 public:
  SearchTokenList() = default;
  ~SearchTokenList() { Clear(); }
  SearchTokenList(const SearchTokenList&) = delete;
  SearchTokenList& operator=(const SearchTokenList&) = delete;

  // Appends a token: the text cut to 31 units and NUL-terminated in a zeroed
  // Char[32]. Tokens go before the terminator, which Terminate adds.
  void Add(std::basic_string_view<Char> text);
  // Appends the element that ends the list.
  void Terminate();
  // Releases every element.
  void Clear();

  // The tokens, without the terminator (for tests and traces).
  std::vector<std::basic_string_view<Char>> Tokens() const;
  // The address handed to the library; null while the list is empty.
  PhonebookTokenList Address() const;

 private:
  std::vector<brannel::QlvSharedPtrControl*> m_elements;
};

extern template class SearchTokenList<WCHAR>;
extern template class SearchTokenList<char>;
