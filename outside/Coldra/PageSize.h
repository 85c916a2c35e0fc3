// PageSize: one page size as the media handler and the services hand it
// out - a copy of a dictionary entry, with the text it is shown with. The
// two setters also change the entry in the dictionary it came from (which
// must still exist).
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/PageSizeDictionaryEntry.h"
#include "outside/Coldra/ValueId.h"

class PageSizeDictionary;

class COLDRA_API PageSize {
 public:
  PageSize() = default;
  PageSize(PageSizeDictionary* pDictionary, const PageSizeDictionaryEntry* pEntry);

  // False for the page size of a value that no dictionary knows.
  bool IsValid() const { return m_valid; }

  const ValueId& GetValueId() const { return m_entry.GetValueId(); }
  PageSizeTypeEnum GetType() const { return m_entry.GetType(); }
  const Dimension& GetWidth() const { return m_entry.GetWidth(); }
  const Dimension& GetLength() const { return m_entry.GetLength(); }
  const ValueId& GetDisplayUnits() const { return m_entry.GetDisplayUnits(); }
  int GetMsId() const { return m_entry.GetMsId(); }
  const CQString& GetMsFormName() const { return m_entry.GetMsFormName(); }
  const CQString& GetAdobeNameString() const { return m_entry.GetAdobeNameString(); }
  const CQString& GetMsPageMediaSizeOptionName() const { return m_entry.GetMsPageMediaSizeOptionName(); }
  const CQString& GetDisplayString() const { return m_displayString; }

  void SetMsId(int msId);
  void SetMsFormName(const CQString& formName);

 private:
  PageSizeDictionary* m_pDictionary = nullptr;
  PageSizeDictionaryEntry m_entry;
  CQString m_displayString;
  bool m_valid = false;
};
