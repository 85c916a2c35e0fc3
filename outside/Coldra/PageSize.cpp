/*
 * Holds a copy of a dictionary entry. The setters change that copy and then the dictionary's entry
 * of the same value, when there is one; PageSize objects built earlier keep their old data.
 */
#include "outside/Coldra/PageSize.h"

#include "outside/Coldra/PageSizeDictionary.h"

PageSize::PageSize(PageSizeDictionary* pDictionary, const PageSizeDictionaryEntry* pEntry)
    : m_pDictionary(pDictionary), m_valid(pEntry != nullptr) {
  if (pEntry == nullptr) return;
  m_entry = *pEntry;
  // The text is taken once, so a later SetMsFormName does not refresh it.
  m_displayString = pDictionary != nullptr ? pDictionary->GetDisplayString(*pEntry) : pEntry->GetDisplayString();
}

void PageSize::SetMsId(int msId) {
  m_entry.SetMsId(msId);
  if (m_pDictionary == nullptr) return;
  if (PageSizeDictionaryEntry* entry = m_pDictionary->GetPageSizeEntryRef(m_entry.GetValueId())) entry->SetMsId(msId);
}

void PageSize::SetMsFormName(const CQString& formName) {
  m_entry.SetMsFormName(formName);
  if (m_pDictionary == nullptr) return;
  if (PageSizeDictionaryEntry* entry = m_pDictionary->GetPageSizeEntryRef(m_entry.GetValueId()))
    entry->SetMsFormName(formName);
}
