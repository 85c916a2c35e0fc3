// PageSizeDictionary: the page sizes that one data model, or one service,
// knows, seeded with the standard sizes (Letter 6430, A4 6436, Legal, A3,
// A5, B5, Tabloid, Ledger, Executive, Statement, envelopes ...) with their
// Adobe names, Windows paper numbers, form names and sizes.
//
// PageSizeDictionary(loader, fAllStandardSizes): fAllStandardSizes seeds
// every standard size; false seeds Letter and A4 only. With a product string
// loader, an entry is shown with the product's own name for its value when
// the product has one.
//
// Entries keep their addresses for the dictionary's life, so the entry
// pointers the lookups answer stay valid.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/PageSizeDictionaryEntry.h"
#include "outside/Coldra/ValueId.h"

class ProductStringLoader;

class COLDRA_API PageSizeDictionary {
 public:
  PageSizeDictionary(ProductStringLoader* pLoader, bool fAllStandardSizes);
  ~PageSizeDictionary();
  PageSizeDictionary(const PageSizeDictionary&) = delete;
  PageSizeDictionary& operator=(const PageSizeDictionary&) = delete;

  // Lookups answer entries in the dictionary's order, those flagged for
  // deletion included.
  //   by page-size type (a group type lists the types of its group);
  std::vector<PageSizeDictionaryEntry*> GetPageSizeEntryRefs(PageSizeTypeEnum type) const;
  //   by Windows paper number (an int: a literal 25001 is a paper number);
  std::vector<PageSizeDictionaryEntry*> GetPageSizeEntryRefs(int msId) const;
  //   by name: form name, Adobe name or shown text, without case;
  std::vector<PageSizeDictionaryEntry*> GetPageSizeEntryRefs(const CQString& name) const;
  //   by size: width and length equal to the whole millimetre.
  std::vector<PageSizeDictionaryEntry*> GetPageSizeEntryRefs(const Dimension& width, const Dimension& length) const;
  std::vector<PageSizeDictionaryEntry*> GetAllEntryRefs() const;
  // The entry of a value, or null.
  PageSizeDictionaryEntry* GetPageSizeEntryRef(const ValueId& value) const;

  bool Exists(const ValueId& value) const;
  bool AnyExist(const Dimension& width, const Dimension& length) const;

  // Adds an entry with a new value; answers it.
  PageSizeDictionaryEntry* AddNewEntry(const Dimension& width, const Dimension& length, const ValueId& units,
                                       PageSizeTypeEnum type, const CQString& displayName, int msId,
                                       const CQString& formName);
  // A named custom size (type 25003); msId 0 takes GetCustomSizeMsId(name).
  // A custom size of the same name (without case) is replaced.
  PageSizeDictionaryEntry* AddCustomSize(const CQString& name, const Dimension& width, const Dimension& length,
                                         const ValueId& units, int msId);
  // Adds a complete entry; an entry with the same value is replaced.
  PageSizeDictionaryEntry* AddEntry(const PageSizeDictionaryEntry& entry);
  // Replaces the entry of the same value; false when there is none.
  bool ReplaceEntry(const PageSizeDictionaryEntry& entry);
  bool FlagEntryForDeletion(const ValueId& value);
  // Removes the entry of a value (pointers to it no longer hold); false when
  // there is none.
  bool RemoveEntry(const ValueId& value);

  void SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                         const Dimension& bottom);
  void GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right, Dimension& bottom) const;

  // The text an entry is shown with: the product's name for its value, or
  // the entry's own text.
  CQString GetDisplayString(const PageSizeDictionaryEntry& entry) const;

  // The Windows paper number of a custom size of that name: a number from
  // 10000 to 65535 that depends only on the name (without case), so every
  // process gives the same name the same number.
  static int GetCustomSizeMsId(const CQString& name);
  // The types a type stands for: the members of a group type (25009 to
  // 25012) in the group's order, else the type itself.
  static std::vector<PageSizeTypeEnum> GetTypesOfGroup(PageSizeTypeEnum type);
  static bool IsGroupType(PageSizeTypeEnum type);

 private:
  struct Impl;
  Impl* m_pImpl;
};
