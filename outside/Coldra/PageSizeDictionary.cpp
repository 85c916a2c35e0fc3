/*
 * Keeps a set of page sizes as separately allocated entries behind one lock and finds them by
 * value, type group, paper number, name or dimensions. The list lookups pass a condition to one
 * shared scan, while the calls that work on a single value look for the first entry with that
 * number. Additions and replacements overwrite a matching entry in place, so its address and
 * position stay as they were. The pointers handed out are used after the lock has been released,
 * and they hold until the entry is removed or the dictionary is destroyed.
 */
#include "outside/Coldra/PageSizeDictionary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "outside/Brannel/Hash32.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Coldra/detail/NameRegistry.h"
#include "outside/Coldra/detail/StandardPageSizes.h"

using coldra::detail::NameRegistry;

namespace {

// 42 tenths are 4.2 mm, used for all four sides until SetDefaultMargins is called.
constexpr double DEFAULT_MARGIN_TENTHS_OF_MM = 42;

// Width is compared with width and length with length, with no swap: a search for 297 x 210 mm
// does not find an entry of 210 x 297 mm.
bool SameSize(const PageSizeDictionaryEntry& entry, const Dimension& width, const Dimension& length) {
  return entry.GetWidth().IsEquivalent(width, Dimension::UNITS_MILLIMETERS, 0, 0.499999) &&
         entry.GetLength().IsEquivalent(length, Dimension::UNITS_MILLIMETERS, 0, 0.499999);
}

}  // namespace

struct PageSizeDictionary::Impl {
  // Recursive because AddCustomSize calls AddEntry while it already holds the lock; a plain mutex
  // would deadlock there.
  mutable std::recursive_mutex lock;
  ProductStringLoader* pLoader = nullptr;
  // Each entry has its own allocation, so growing the vector moves the owning pointers and not the
  // entries that callers point to.
  std::vector<std::unique_ptr<PageSizeDictionaryEntry>> entries;
  std::array<Dimension, 4> margins;

  template <typename Predicate>
  std::vector<PageSizeDictionaryEntry*> Select(Predicate keep) const {
    // Held for the whole scan, so the condition runs under the lock and sees a list that does not
    // change.
    std::lock_guard guard(lock);
    std::vector<PageSizeDictionaryEntry*> result;
    for (const auto& entry : entries)
      if (keep(*entry)) result.push_back(entry.get());
    return result;
  }
  // Takes no lock itself: the caller must hold it, and keep it while it changes the entry found.
  PageSizeDictionaryEntry* Find(int value) const {
    for (const auto& entry : entries)
      if (entry->GetValueId().GetValueEnum() == value) return entry.get();
    return nullptr;
  }
};

PageSizeDictionary::PageSizeDictionary(ProductStringLoader* pLoader, bool fAllStandardSizes) : m_pImpl(new Impl()) {
  coldra::detail::RegisterStandardPageSizeNames();
  // The loader is kept as a plain pointer and not deleted here, so it must outlive the dictionary.
  m_pImpl->pLoader = pLoader;
  const Dimension margin(DEFAULT_MARGIN_TENTHS_OF_MM, Dimension::UNITS_TENTHS_OF_MILLIMETER);
  m_pImpl->margins = {margin, margin, margin, margin};
  // Each seeded entry is a copy, so changing a paper number or form name here leaves other
  // dictionaries as they are.
  for (const PageSizeDictionaryEntry& entry : coldra::detail::StandardPageSizes()) {
    const int value = entry.GetValueId().GetValueEnum();
    if (fAllStandardSizes || value == coldra::detail::VAL_PAGE_SIZE_LETTER ||
        value == coldra::detail::VAL_PAGE_SIZE_A4)
      m_pImpl->entries.push_back(std::make_unique<PageSizeDictionaryEntry>(entry));
  }
}

PageSizeDictionary::~PageSizeDictionary() { delete m_pImpl; }

std::vector<PageSizeDictionaryEntry*> PageSizeDictionary::GetPageSizeEntryRefs(PageSizeTypeEnum type) const {
  std::vector<PageSizeDictionaryEntry*> result;
  // One scan for each member type, so a group's entries come out type by type in the group's
  // order, and in dictionary order within a type.
  for (PageSizeTypeEnum member : GetTypesOfGroup(type)) {
    std::vector<PageSizeDictionaryEntry*> ofType =
        m_pImpl->Select([&](const PageSizeDictionaryEntry& entry) { return entry.GetType() == member; });
    result.insert(result.end(), ofType.begin(), ofType.end());
  }
  return result;
}

std::vector<PageSizeDictionaryEntry*> PageSizeDictionary::GetPageSizeEntryRefs(int msId) const {
  // 0 means that an entry has no paper number; without the test, a search for 0 would return every
  // such entry.
  return m_pImpl->Select([&](const PageSizeDictionaryEntry& entry) { return msId != 0 && entry.GetMsId() == msId; });
}

std::vector<PageSizeDictionaryEntry*> PageSizeDictionary::GetPageSizeEntryRefs(const CQString& name) const {
  // Custom sizes carry an empty Adobe name, so an empty search text would match them all.
  if (name.IsEmpty()) return {};
  // Both the entry's own text and the product's text are tried, so a size is found under either.
  return m_pImpl->Select([&](const PageSizeDictionaryEntry& entry) {
    return name.CompareNoCase(entry.GetMsFormName()) == 0 || name.CompareNoCase(entry.GetAdobeNameString()) == 0 ||
           name.CompareNoCase(entry.GetDisplayString()) == 0 || name.CompareNoCase(GetDisplayString(entry)) == 0;
  });
}

std::vector<PageSizeDictionaryEntry*> PageSizeDictionary::GetPageSizeEntryRefs(const Dimension& width,
                                                                               const Dimension& length) const {
  return m_pImpl->Select([&](const PageSizeDictionaryEntry& entry) { return SameSize(entry, width, length); });
}

std::vector<PageSizeDictionaryEntry*> PageSizeDictionary::GetAllEntryRefs() const {
  return m_pImpl->Select([](const PageSizeDictionaryEntry&) { return true; });
}

PageSizeDictionaryEntry* PageSizeDictionary::GetPageSizeEntryRef(const ValueId& value) const {
  std::lock_guard guard(m_pImpl->lock);
  return m_pImpl->Find(value.GetValueEnum());
}

bool PageSizeDictionary::Exists(const ValueId& value) const { return GetPageSizeEntryRef(value) != nullptr; }

bool PageSizeDictionary::AnyExist(const Dimension& width, const Dimension& length) const {
  return !GetPageSizeEntryRefs(width, length).empty();
}

PageSizeDictionaryEntry* PageSizeDictionary::AddNewEntry(const Dimension& width, const Dimension& length,
                                                         const ValueId& units, PageSizeTypeEnum type,
                                                         const CQString& displayName, int msId,
                                                         const CQString& formName) {
  // The fresh value keeps AddEntry from replacing an entry that is already there, even one with
  // the same name or size.
  const ValueId value(NameRegistry::Instance().NewAnonymousDynamicValue());
  return AddEntry(PageSizeDictionaryEntry(value, type, width, length, units, msId, formName, CQString(), displayName));
}

PageSizeDictionaryEntry* PageSizeDictionary::AddCustomSize(const CQString& name, const Dimension& width,
                                                           const Dimension& length, const ValueId& units, int msId) {
  // Held from the search to the insertion, so two threads adding the same name cannot both miss it
  // and add it twice.
  std::lock_guard guard(m_pImpl->lock);
  // Zero and negative numbers both take the number derived from the name.
  const int customMsId = msId > 0 ? msId : GetCustomSizeMsId(name);
  for (const auto& entry : m_pImpl->entries) {
    // A match keeps its value and address but takes all other fields from the new entry, which
    // also clears a deletion flag.
    if (entry->GetType() == PAGE_SIZE_TYPE_CUSTOM && name.CompareNoCase(entry->GetDisplayString()) == 0) {
      *entry = PageSizeDictionaryEntry(entry->GetValueId(), PAGE_SIZE_TYPE_CUSTOM, width, length, units, customMsId,
                                       name, CQString(), name);
      return entry.get();
    }
  }
  CQString valueName(u"custom-size:");
  valueName += name;
  const ValueId value = ValueId::CreateDynamicValueId(valueName, name);
  return AddEntry(
      PageSizeDictionaryEntry(value, PAGE_SIZE_TYPE_CUSTOM, width, length, units, customMsId, name, CQString(), name));
}

PageSizeDictionaryEntry* PageSizeDictionary::AddEntry(const PageSizeDictionaryEntry& entry) {
  std::lock_guard guard(m_pImpl->lock);
  // Overwriting in place keeps pointers to the old entry valid; they now show the new contents.
  if (PageSizeDictionaryEntry* existing = m_pImpl->Find(entry.GetValueId().GetValueEnum())) {
    *existing = entry;
    return existing;
  }
  m_pImpl->entries.push_back(std::make_unique<PageSizeDictionaryEntry>(entry));
  return m_pImpl->entries.back().get();
}

bool PageSizeDictionary::ReplaceEntry(const PageSizeDictionaryEntry& entry) {
  std::lock_guard guard(m_pImpl->lock);
  PageSizeDictionaryEntry* existing = m_pImpl->Find(entry.GetValueId().GetValueEnum());
  if (existing == nullptr) return false;
  *existing = entry;
  return true;
}

bool PageSizeDictionary::FlagEntryForDeletion(const ValueId& value) {
  std::lock_guard guard(m_pImpl->lock);
  PageSizeDictionaryEntry* existing = m_pImpl->Find(value.GetValueEnum());
  if (existing == nullptr) return false;
  // Only marks the entry; lookups go on returning it until RemoveEntry is called.
  existing->SetFlaggedForDeletion(true);
  return true;
}

bool PageSizeDictionary::RemoveEntry(const ValueId& value) {
  std::lock_guard guard(m_pImpl->lock);
  auto& entries = m_pImpl->entries;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const auto& entry) { return entry->GetValueId() == value; });
  if (it == entries.end()) return false;
  // Destroys the entry as well as its place in the list.
  entries.erase(it);
  return true;
}

void PageSizeDictionary::SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                                           const Dimension& bottom) {
  std::lock_guard guard(m_pImpl->lock);
  // GetDefaultMargins reads the array by position, so the order left, top, right, bottom must be
  // the same in both.
  m_pImpl->margins = {left, top, right, bottom};
}

void PageSizeDictionary::GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right,
                                           Dimension& bottom) const {
  std::lock_guard guard(m_pImpl->lock);
  left = m_pImpl->margins[0];
  top = m_pImpl->margins[1];
  right = m_pImpl->margins[2];
  bottom = m_pImpl->margins[3];
}

CQString PageSizeDictionary::GetDisplayString(const PageSizeDictionaryEntry& entry) const {
  if (m_pImpl->pLoader != nullptr) {
    CQString product = m_pImpl->pLoader->GetStringForValue(entry.GetValueId().GetValueEnum());
    if (!product.IsEmpty()) return product;
  }
  return entry.GetDisplayString();
}

int PageSizeDictionary::GetCustomSizeMsId(const CQString& name) {
  // The stable hash of the name's UTF-16 code units in upper case (each
  // unit low byte first), so the number depends on nothing but the name.
  CQString folded = name;
  // Folding the case first gives "Card" and "CARD" the same number, in line with the caseless
  // match in AddCustomSize.
  folded.MakeUpper();
  std::vector<BYTE> units;
  units.reserve(static_cast<std::size_t>(folded.GetLength()) * 2);
  for (int i = 0; i < folded.GetLength(); ++i) {
    const std::uint16_t unit = folded.GetAt(i);
    // Splitting by shifts makes the bytes independent of the machine's byte order: 0x0041 gives
    // 0x41, then 0x00.
    units.push_back(static_cast<BYTE>(unit & 0xFFu));
    units.push_back(static_cast<BYTE>(unit >> 8));
  }
  constexpr DWORD FIRST = 10000;
  constexpr DWORD COUNT = 65535 - FIRST + 1;
  // COUNT is 55536, so the remainder runs from 0 to 55535 and the result from 10000 to 65535. A
  // hash of 60000 leaves 4464 and gives 14464. Different names can share a number.
  return static_cast<int>(FIRST + Hash32::GetHash32(units.data(), static_cast<DWORD>(units.size())) % COUNT);
}

std::vector<PageSizeTypeEnum> PageSizeDictionary::GetTypesOfGroup(PageSizeTypeEnum type) {
  switch (type) {
    case PAGE_SIZE_GROUP_CUSTOM:
      return {PAGE_SIZE_TYPE_CUSTOM, PAGE_SIZE_TYPE_MS_USER_FORM, PAGE_SIZE_TYPE_TRANSIENT, PAGE_SIZE_TYPE_USER_DEFINED};
    case PAGE_SIZE_GROUP_STANDARD: return {PAGE_SIZE_TYPE_STANDARD, PAGE_SIZE_TYPE_ENVELOPE};
    case PAGE_SIZE_GROUP_STANDARD_AND_FORMS:
      return {PAGE_SIZE_TYPE_STANDARD, PAGE_SIZE_TYPE_ENVELOPE, PAGE_SIZE_TYPE_MS_FORM};
    case PAGE_SIZE_GROUP_PAPER_AND_FORMS: return {PAGE_SIZE_TYPE_STANDARD, PAGE_SIZE_TYPE_MS_FORM};
    default: return {type};
  }
}

bool PageSizeDictionary::IsGroupType(PageSizeTypeEnum type) {
  // Relies on the group types being numbered consecutively, with the custom group first and the
  // paper-and-forms group last.
  return type >= PAGE_SIZE_GROUP_CUSTOM && type <= PAGE_SIZE_GROUP_PAPER_AND_FORMS;
}
