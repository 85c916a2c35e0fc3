/*
 * Keeps search tokens as shared-pointer control records that the store library can walk as a plain
 * array of pointers. Add copies each text into its own zeroed buffer, Terminate closes the list,
 * and Address hands out the array. Clear has to come before the list is filled anew, since Add
 * appends after whatever is there.
 */
#include "faxphonebook/store/SearchTokenList.h"

#include <algorithm>
#include <memory>

namespace {

template <typename Char>
void DestroyToken(void* token) {
  delete[] static_cast<Char*>(token);
}

}  // namespace

// The control record's first field is the object pointer, as the library
// reads it.
static_assert(offsetof(brannel::QlvSharedPtrControl, object) == 0);

template <typename Char>
void SearchTokenList<Char>::Add(std::basic_string_view<Char> text) {
  auto token = std::make_unique<Char[]>(PHONEBOOK_TOKEN_WIDTH);  // zeroed
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), PHONEBOOK_TOKEN_WIDTH - 1), token.get());
  // Room is made first, so push_back cannot throw and lose the new control record. Until release
  // below, the unique_ptr still frees the token if making the record fails.
  m_elements.reserve(m_elements.size() + 1);
  m_elements.push_back(brannel::NewSharedPtrControl(token.get(), &DestroyToken<Char>, true));
  token.release();
}

template <typename Char>
void SearchTokenList<Char>::Terminate() {
  // The null object marks the end; Tokens skips it.
  m_elements.push_back(brannel::NewSharedPtrControl(nullptr, &DestroyToken<Char>, false));
}

template <typename Char>
void SearchTokenList<Char>::Clear() {
  for (brannel::QlvSharedPtrControl* element : m_elements) brannel::ReleaseSharedPtrReference(element);
  m_elements.clear();
}

template <typename Char>
std::vector<std::basic_string_view<Char>> SearchTokenList<Char>::Tokens() const {
  std::vector<std::basic_string_view<Char>> tokens;
  for (const brannel::QlvSharedPtrControl* element : m_elements) {
    if (element->object != nullptr) tokens.emplace_back(static_cast<const Char*>(element->object));
  }
  return tokens;
}

template <typename Char>
PhonebookTokenList SearchTokenList<Char>::Address() const {
  if (m_elements.empty()) return nullptr;
  // Points into the vector's own storage, so a later Add, Terminate or Clear can make the address
  // invalid.
  return reinterpret_cast<PhonebookTokenList>(m_elements.data());
}

template class SearchTokenList<WCHAR>;
template class SearchTokenList<char>;
