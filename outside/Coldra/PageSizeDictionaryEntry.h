// PageSizeDictionaryEntry: one page size of a page-size dictionary - its
// value, its page-size type, its width and length, the units it is shown in,
// its Windows paper number and form name, its Adobe (PPD) name, its text,
// its print-schema media-size name, and whether it is flagged for deletion.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/ValueId.h"

class COLDRA_API PageSizeDictionaryEntry {
 public:
  PageSizeDictionaryEntry() = default;
  PageSizeDictionaryEntry(const ValueId& value, PageSizeTypeEnum type, const Dimension& width, const Dimension& length,
                          const ValueId& displayUnits, int msId, const CQString& msFormName,
                          const CQString& adobeName, const CQString& defaultDisplayString,
                          const CQString& pageMediaSizeName = CQString())
      : m_value(value),
        m_type(type),
        m_width(width),
        m_length(length),
        m_displayUnits(displayUnits),
        m_msId(msId),
        m_msFormName(msFormName),
        m_adobeName(adobeName),
        m_defaultDisplayString(defaultDisplayString),
        m_pageMediaSizeName(pageMediaSizeName) {}

  const ValueId& GetValueId() const { return m_value; }
  PageSizeTypeEnum GetType() const { return m_type; }
  const Dimension& GetWidth() const { return m_width; }
  const Dimension& GetLength() const { return m_length; }
  const ValueId& GetDisplayUnits() const { return m_displayUnits; }
  // The Windows paper number (dmPaperSize numbering); 0 when there is none.
  int GetMsId() const { return m_msId; }
  const CQString& GetMsFormName() const { return m_msFormName; }
  const CQString& GetAdobeNameString() const { return m_adobeName; }
  // The entry's own text (PageSizeDictionary::GetDisplayString prefers the
  // product's name for the value).
  const CQString& GetDisplayString() const { return m_defaultDisplayString; }
  const CQString& GetMsPageMediaSizeOptionName() const { return m_pageMediaSizeName; }
  bool IsFlaggedForDeletion() const { return m_flaggedForDeletion; }

  void SetMsId(int msId) { m_msId = msId; }
  void SetMsFormName(const CQString& formName) { m_msFormName = formName; }
  void SetType(PageSizeTypeEnum type) { m_type = type; }
  void SetFlaggedForDeletion(bool flagged) { m_flaggedForDeletion = flagged; }

  // "<width> x <length>" in the units (7492 inches with up to two decimals,
  // anything else whole millimetres), followed by " in" or " mm" when
  // fWithUnits is set.
  static CQString GetPageSizeStringFromDimensions(const Dimension& width, const Dimension& length,
                                                  const ValueId& units, bool fWithUnits);

 private:
  ValueId m_value;
  PageSizeTypeEnum m_type = PAGE_SIZE_TYPE_STANDARD;
  Dimension m_width;
  Dimension m_length;
  ValueId m_displayUnits{VAL_UNITS_METRIC};
  int m_msId = 0;
  CQString m_msFormName;
  CQString m_adobeName;
  CQString m_defaultDisplayString;
  CQString m_pageMediaSizeName;
  bool m_flaggedForDeletion = false;
};
