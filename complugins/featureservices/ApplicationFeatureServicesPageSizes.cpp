// ApplicationFeatureServices: the page sizes - the two dictionaries, their
// loading from the data model or the capability caches, the lookups by
// value, name, Windows paper number, dimensions and type, the best match,
// and the Windows forms and custom sizes added at run time.
#include <algorithm>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/MsCachedDeviceCapabilities.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/tracing/TimingMark.h"
#include "outside/Brannel/CForms.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"

using capabilities::PaperCapsRecord;

namespace {

// Finds page sizes in two dictionaries and adds to the main one when a question has no match. Most
// lookups try the small Letter and A4 dictionary first, then call
// PopulatePageSizeDictonaryFromCache and search the main dictionary. A paper number can further
// lead to the cached paper records and the forms database, and dimensions can end in a new custom
// size, so a plain question may change the dictionary. The dictionaries, m_PaperRecords, m_pForms
// and the populated flag are shared state that ClearPageSizeData drops together. Entries flagged
// for deletion stay stored but are left out of the lists.
constexpr const WCHAR* GET_PAGE_SIZES_METHOD = u"ApplicationFeatureServices::GetPageSizes";
constexpr const WCHAR* GET_PAGE_SIZE_METHOD = u"ApplicationFeatureServices::GetPageSize";
constexpr const WCHAR* BEST_MATCH_METHOD = u"ApplicationFeatureServices::GetBestMatchPageSize";
constexpr const WCHAR* POPULATE_METHOD = u"ApplicationFeatureServices::PopulatePageSizeDictonaryFromCache";

// Cached lengths are tenths of a millimetre, forms-database lengths
// thousandths.
Dimension TenthsOfMillimetre(LONG value) { return Dimension(value, Dimension::UNITS_TENTHS_OF_MILLIMETER); }
// A form 210 mm wide has cx 210000 here, while a cached record of the same width holds 2100.
// Mixing the two helpers up would be wrong by a factor of 100.
Dimension Micrometres(LONG value) { return Dimension(value, Dimension::UNITS_MICROMETERS); }

// The live entries of a lookup as page sizes of the dictionary.
void AppendLive(PageSizeDictionary* pDictionary, const std::vector<PageSizeDictionaryEntry*>& entries,
                std::vector<PageSize>& out) {
  // Appends and does not clear, so the caller decides whether earlier results stay in out.
  for (const PageSizeDictionaryEntry* entry : entries)
    if (!entry->IsFlaggedForDeletion()) out.emplace_back(pDictionary, entry);
}

// The name of a custom size: the product's format when it holds exactly one
// "%s" and no other conversion ("%%" is a percent sign), else the
// dimensions alone. The format is the product's text, never handed to the
// format engine.
CQString CustomSizeName(const CQString& format, const CQString& dimensions) {
  // With dimensions "8.5 x 11", "Custom (%s)" gives "Custom (8.5 x 11)" and "100%% %s" gives "100%
  // 8.5 x 11". A format that is empty, has "%s" twice, contains "%d" or ends in a lone percent
  // sign gives just "8.5 x 11".
  const std::u16string& text = format.Str();
  std::u16string name;
  int placeholders = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      name += text[i];
      continue;
    }
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    if (next == u'%') {
      name += u'%';
    } else if (next == u's') {
      ++placeholders;
      name += dimensions.Str();
    } else {
      return dimensions;
    }
    // Skips the second character of the pair. Without this, the second sign of "%%s" would be read
    // as the start of a "%s".
    ++i;
  }
  return placeholders == 1 ? CQString(name) : dimensions;
}

}  // namespace

// --- The dictionaries

std::unique_ptr<PageSizeDictionary> ApplicationFeatureServices::MakeDictionary(bool fWithProductStrings,
                                                                               bool fAllStandardSizes) {
  // An invalid handle still yields a usable dictionary, only without product strings, because the
  // text resources are initialized from the printer handle.
  const bool fValid = IsPrinterHandleValid();
  Q_ASSERT(fValid, u"The printer handle is invalid!");
  if (!fWithProductStrings || !fValid) return std::make_unique<PageSizeDictionary>(nullptr, fAllStandardSizes);
  TextResourceLoader::Initialize(m_hPrinter, false);
  return std::make_unique<PageSizeDictionary>(m_pProductStringLoader, fAllStandardSizes);
}

PageSizeDictionary* ApplicationFeatureServices::GetPageSizeDictionary(bool fWithProductStrings) {
  // The first caller decides about the product strings; the argument has no effect once the
  // dictionary exists.
  if (!m_PageSizeDictionary) m_PageSizeDictionary = MakeDictionary(fWithProductStrings, true);
  return m_PageSizeDictionary.get();
}

PageSizeDictionary* ApplicationFeatureServices::GetLetterA4PageSizeDictionary(bool fWithProductStrings) {
  // Letter and A4 alone, with or without the product's strings.
  if (!m_LetterA4PageSizeDictionary) m_LetterA4PageSizeDictionary = MakeDictionary(fWithProductStrings, false);
  return m_LetterA4PageSizeDictionary.get();
}

void ApplicationFeatureServices::PopulatePageSizeDictonaryFromCache(bool fForce, bool fWithProductStrings) {
  RecordTimingMark(POPULATE_METHOD, __LINE__);
  // Has to come before the dictionary is fetched: creating the QDevmode reinitializes the
  // services, which destroys the current dictionary and runs a forced load of its own.
  QDevmode* pQDevmode = GetQDevmode(true);
  const bool fSpooler = DriverLoadedContext::IsSpoolerContext();
  PageSizeDictionary* pDictionary = GetPageSizeDictionary(!fSpooler || fWithProductStrings);

  // An attached data model counts as populated, so an unforced call then never reads the
  // capability caches. A forced call goes on and reads them again in either case.
  if (pDictionary != nullptr && (m_bPageSizesPopulated || m_pFeatureServices != nullptr)) {
    m_bPageSizesPopulated = true;
    if (!fForce) return;
  } else {
    m_bPageSizesPopulated = false;
  }

  // Without a valid handle or a QDevmode nothing is read. If the flag was false it stays false,
  // and the next call tries again; the same happens when the caches hold no paper records.
  if (IsPrinterHandleValid() && pQDevmode != nullptr) {
    MsCachedDeviceCapabilities cached(pQDevmode, GetDeviceCapabilities().GetCachedMode());
    m_PaperRecords = cached.GetCachedPaperInfo(m_hPrinter);
    ++m_dwPaperCacheReads;
    m_bPageSizesPopulated = !m_PaperRecords.empty();
  }
  if (!m_bPageSizesPopulated) return;

  // Nothing called in this loop may reach ClearPageSizeData, which would destroy both the records
  // being walked and pDictionary.
  for (const PaperCapsRecord& record : m_PaperRecords) {
    const CQString name = capabilities::ReadName(record.szName);
    const Dimension width = TenthsOfMillimetre(record.lWidth);
    const Dimension length = TenthsOfMillimetre(record.lLength);
    switch (static_cast<int>(record.dwPageSizeType)) {
      // Gets no dictionary entry, but its record stays in m_PaperRecords, where the lookup by
      // paper number uses it to bar the forms database.
      case PAGE_SIZE_TYPE_USER_DEFINED:
        break;
      case PAGE_SIZE_TYPE_MS_USER_FORM:
        AddPageSizeEntry(width, length, ValueId(VAL_UNITS_OF_FORM), true, record.wPaperId, name);
        break;
      case PAGE_SIZE_TYPE_CUSTOM:
        // Custom sizes are restored from the records in the spooler context only; in other
        // processes these records are passed over.
        if (fSpooler) pDictionary->AddCustomSize(name, width, length, GetDefaultPageSizeUnits(), record.wPaperId);
        break;
      default: {
        PageSizeDictionaryEntry* entry = pDictionary->GetPageSizeEntryRef(ValueId(static_cast<int>(record.dwValueId)));
        // The dictionary does not know this value, so the record is skipped and no entry is made
        // up for it.
        if (entry == nullptr) break;
        // Only a missing paper number is filled in; one the entry already has wins over the
        // record's.
        if (entry->GetMsId() == 0) entry->SetMsId(record.wPaperId);
        CQString shown;
        if (m_pProductStringLoader != nullptr)
          shown = m_pProductStringLoader->GetStringForValue(entry->GetValueId().GetValueEnum());
        if (shown.IsEmpty()) shown = entry->GetMsFormName();
        if (shown.IsEmpty()) shown = entry->GetDisplayString();
        // The name to compare with is the first non-empty one of product string, form name and
        // display string. The cached name is stored only when it differs, so an entry already
        // shown under that name is left untouched.
        if (shown.Compare(name) != 0) entry->SetMsFormName(name);
        break;
      }
    }
  }
}

// --- Existence

bool ApplicationFeatureServices::DoesPageSizeExistByDimensions(const Dimension& width, const Dimension& length) {
  // A Letter or A4 match answers without loading the capability caches.
  if (GetLetterA4PageSizeDictionary(true)->AnyExist(width, length)) return true;
  PopulatePageSizeDictonaryFromCache(false, false);
  return GetPageSizeDictionary(true)->AnyExist(width, length);
}

bool ApplicationFeatureServices::DoesPageSizeExist(const ValueId& value) {
  // An entry found here settles the answer even when it is flagged for deletion; the main
  // dictionary is then not asked. Unlike GetPageSize, this test does not revive a flagged entry.
  if (const PageSizeDictionaryEntry* entry = GetLetterA4PageSizeDictionary(true)->GetPageSizeEntryRef(value))
    return !entry->IsFlaggedForDeletion();
  PopulatePageSizeDictonaryFromCache(false, false);
  const PageSizeDictionaryEntry* entry = GetPageSizeDictionary(true)->GetPageSizeEntryRef(value);
  return entry != nullptr && !entry->IsFlaggedForDeletion();
}

// --- Lists from one dictionary

void ApplicationFeatureServices::GetPageSizes(PageSizeDictionary* pDictionary, const CQString& name,
                                              std::vector<PageSize>& out) {
  RecordTimingMark(GET_PAGE_SIZES_METHOD, __LINE__);
  out.clear();
  if (!Q_ASSERT(pDictionary)) return;
  if (!name.IsEmpty()) AppendLive(pDictionary, pDictionary->GetPageSizeEntryRefs(name), out);
}

void ApplicationFeatureServices::GetPageSizes(PageSizeDictionary* pDictionary, int msPaperId, bool fNoFormsLookup,
                                              std::vector<PageSize>& out) {
  RecordTimingMark(GET_PAGE_SIZES_METHOD, __LINE__);
  out.clear();
  // Zero stands for no paper number, as in the GetMsId tests, so it matches nothing.
  if (msPaperId == 0) return;
  if (Q_ASSERT(pDictionary)) AppendLive(pDictionary, pDictionary->GetPageSizeEntryRefs(msPaperId), out);
  if (!out.empty()) return;

  bool fFormsBarred = false;
  const auto cached = std::find_if(m_PaperRecords.begin(), m_PaperRecords.end(), [&](const PaperCapsRecord& record) {
    return static_cast<int>(record.wFormNumber) == msPaperId;
  });
  if (cached != m_PaperRecords.end()) {
    // A user-defined record ends the search with an empty list, since its number must not be taken
    // for a form's. Other records are resolved through their value.
    if (static_cast<int>(cached->dwPageSizeType) == PAGE_SIZE_TYPE_USER_DEFINED)
      fFormsBarred = true;
    else
      out.push_back(GetPageSize(ValueId(static_cast<int>(cached->dwValueId))));
  }
  // Paper numbers come from applications and are signed: only numbers of
  // forms the database holds are looked up there.
  if (!out.empty() || fNoFormsLookup || fFormsBarred || msPaperId < 1) return;
  if (!m_pForms) m_pForms = std::make_unique<CForms>(m_hPrinter, true);
  // The paper number serves as the form's number, counted from 1. With 118 forms, 118 is looked up
  // and 119 gives an empty list.
  if (msPaperId > static_cast<int>(m_pForms->GetCount())) return;
  ++m_dwFormsLookups;
  const CForms::_QLV_FORM_INFO* form = m_pForms->GetFormW(msPaperId);
  if (form == nullptr) return;
  // The form contributes only its dimensions. The search by dimensions then runs in full, so a
  // form that matches no supported size adds a transient custom size to the dictionary.
  out = GetPageSizes(Micrometres(form->Size.cx), Micrometres(form->Size.cy), true, true);
}

void ApplicationFeatureServices::GetPageSizes(PageSizeDictionary* pDictionary, const Dimension& width,
                                              const Dimension& length, bool fFilterSupported, bool fAddCustomIfNone,
                                              std::vector<PageSize>& out) {
  RecordTimingMark(GET_PAGE_SIZES_METHOD, __LINE__);
  if (!Q_ASSERT(pDictionary)) return;
  // out is not cleared first, unlike in the overloads by name and by paper number. Callers pass an
  // empty list, because the filter and the test for an empty result below look at the whole of it.
  AppendLive(pDictionary, pDictionary->GetPageSizeEntryRefs(width, length), out);
  if (fFilterSupported) {
    // The allowed values of the settings services take precedence. Without them, loaded paper
    // records make a nonzero paper number the condition, and with neither source nothing is
    // filtered out.
    if (SettingsServices* pSettings = GetDataModelServicesValue()) {
      const ListOfValuesSettingsReference allowed = pSettings->GetAllowedValues(SettingIdentifier(210, 168));
      std::erase_if(out, [&](const PageSize& size) { return !allowed.IsValueIdInList(size.GetValueId()); });
    } else if (!m_PaperRecords.empty()) {
      std::erase_if(out, [](const PageSize& size) { return size.GetMsId() == 0; });
    }
  }
  if (out.empty() && fAddCustomIfNone) {
    // The empty name and the paper number 0 make AddCustomPageSize derive both. Announcing the
    // size adds it to the same setting that the filter above reads.
    CQString name;
    out.push_back(AddCustomPageSize(width, length, name, 0, PAGE_SIZE_TYPE_TRANSIENT, true));
  }
}

PageSize ApplicationFeatureServices::GetPageSize(PageSizeDictionary* pDictionary, const ValueId& value) {
  RecordTimingMark(GET_PAGE_SIZE_METHOD, __LINE__, u"Search by ValueId");
  // No dictionary: the unspecified page size, which callers take as none.
  if (!Q_ASSERT(pDictionary)) return PageSize();
  const PageSizeDictionaryEntry* entry = pDictionary->GetPageSizeEntryRef(value);
  if (entry != nullptr && entry->IsFlaggedForDeletion()) {
    // Asking for a deleted size by value brings it back as a transient one. The stored entry is
    // const, so a changed copy replaces it, and the lookup is repeated because the old pointer
    // refers to the replaced entry.
    PageSizeDictionaryEntry revived = *entry;
    revived.SetFlaggedForDeletion(false);
    revived.SetType(PAGE_SIZE_TYPE_TRANSIENT);
    pDictionary->ReplaceEntry(revived);
    entry = pDictionary->GetPageSizeEntryRef(value);
  }
  return PageSize(pDictionary, entry);
}

// --- Lists by key: Letter and A4 first

std::vector<PageSize> ApplicationFeatureServices::GetPageSizes(const CQString& name) {
  std::vector<PageSize> sizes;
  GetPageSizes(GetLetterA4PageSizeDictionary(true), name, sizes);
  if (!sizes.empty()) return sizes;
  // Asks for product strings even in the spooler context, since a name may be a product string.
  // This takes effect only if the main dictionary has not been made yet.
  PopulatePageSizeDictonaryFromCache(false, true);
  GetPageSizes(GetPageSizeDictionary(true), name, sizes);
  return sizes;
}

std::vector<PageSize> ApplicationFeatureServices::GetPageSizes(int msPaperId, bool fNoFormsLookup) {
  std::vector<PageSize> sizes;
  // These two numbers are answered from the small dictionary alone, with the forms database
  // barred, and the capability caches are not loaded for them.
  if (msPaperId == MS_PAPER_LETTER || msPaperId == MS_PAPER_A4) {
    GetPageSizes(GetLetterA4PageSizeDictionary(true), msPaperId, true, sizes);
    return sizes;
  }
  PopulatePageSizeDictonaryFromCache(false, false);
  GetPageSizes(GetPageSizeDictionary(true), msPaperId, fNoFormsLookup, sizes);
  return sizes;
}

std::vector<PageSize> ApplicationFeatureServices::GetPageSizes(PageSizeTypeEnum type) {
  RecordTimingMark(GET_PAGE_SIZES_METHOD, __LINE__, u"Search by PageSizeType");
  PopulatePageSizeDictonaryFromCache(false, false);
  std::vector<PageSize> sizes;
  if (m_PageSizeDictionary)
    AppendLive(m_PageSizeDictionary.get(), m_PageSizeDictionary->GetPageSizeEntryRefs(type), sizes);
  return sizes;
}

std::vector<PageSize> ApplicationFeatureServices::GetPageSizes(const Dimension& width, const Dimension& length,
                                                               bool fFilterSupported, bool fAddCustomIfNone) {
  std::vector<PageSize> sizes;
  // Neither filter nor custom size in this first pass: adding a custom size here would end every
  // search before the main dictionary was tried.
  GetPageSizes(GetLetterA4PageSizeDictionary(true), width, length, false, false, sizes);
  if (!sizes.empty()) return sizes;
  PopulatePageSizeDictonaryFromCache(false, false);
  GetPageSizes(GetPageSizeDictionary(true), width, length, fFilterSupported, fAddCustomIfNone, sizes);
  return sizes;
}

PageSize ApplicationFeatureServices::GetPageSize(const ValueId& value) {
  if (value.GetValueEnum() == VAL_PAGE_SIZE_LETTER || value.GetValueEnum() == VAL_PAGE_SIZE_A4)
    return GetPageSize(GetLetterA4PageSizeDictionary(true), value);
  PopulatePageSizeDictonaryFromCache(false, false);
  return GetPageSize(GetPageSizeDictionary(true), value);
}

// --- Best match

PageSize ApplicationFeatureServices::GetBestMatchPageSize(const Dimension& width, const Dimension& length, ValueId hint,
                                                          bool fPreferDefault, std::vector<PageSize>* pCandidates) {
  RecordTimingMark(BEST_MATCH_METHOD, __LINE__);
  PopulatePageSizeDictonaryFromCache(false, false);
  // The caller's list is read, never changed: the provisional answer is ours.
  const std::vector<PageSize> candidates =
      pCandidates != nullptr && !pCandidates->empty() ? *pCandidates : GetPageSizes(width, length, true, true);
  if (candidates.empty()) return PageSize();
  // A single candidate is returned at once, so neither fPreferDefault nor the hint can override
  // it.
  if (candidates.size() == 1) return candidates.front();

  if (fPreferDefault) {
    if (m_pFeatureServices == nullptr) return candidates.front();
    const ValueId units = m_pFeatureServices->GetOptionFeature(SettingIdentifier(210, 238)).GetDefaultValue();
    // The answer need not be among the candidates: a metric default gives A4 (6436), any other
    // default gives Letter (6430).
    return GetPageSize(ValueId(units.GetValueEnum() == VAL_UNITS_METRIC ? VAL_PAGE_SIZE_A4 : VAL_PAGE_SIZE_LETTER));
  }
  if (hint.GetValueEnum() == VAL_ENVELOPE_HINT) {
    for (const PageSize& candidate : candidates)
      if (candidate.GetType() == PAGE_SIZE_TYPE_ENVELOPE) return candidate;
  }
  if (m_pFeatureServices != nullptr) {
    const ValueId current = m_pFeatureServices->GetOptionFeature(SettingIdentifier(477, 210, 168)).GetValue();
    for (const PageSize& candidate : candidates)
      if (candidate.GetValueId() == current) return candidate;
  }
  // The first standard size wins; without one, the last candidate that is neither envelope nor
  // device-only does. Envelope, custom, standard, custom gives the third; envelope followed by two
  // transient sizes gives the second transient one. If all are envelopes or device-only, the first
  // candidate stays.
  const PageSize* answer = &candidates.front();
  for (const PageSize& candidate : candidates) {
    if (candidate.GetType() == PAGE_SIZE_TYPE_ENVELOPE || candidate.GetType() == PAGE_SIZE_TYPE_DEVICE_ONLY) continue;
    answer = &candidate;
    if (candidate.GetType() == PAGE_SIZE_TYPE_STANDARD) break;
  }
  return *answer;
}

// --- Units

ValueId ApplicationFeatureServices::GetDefaultPageSizeUnits() {
  // Asked of the operating system once and then kept; ClearPageSizeData does not reset it.
  if (m_DefaultUnits.IsUnspecified())
    m_DefaultUnits = ValueId(OperatingSystem::UseEnglishPaperSizes() ? VAL_UNITS_ENGLISH : VAL_UNITS_METRIC);
  return m_DefaultUnits;
}

// --- Adding entries

PageSize ApplicationFeatureServices::AddPageSizeEntry(const Dimension& width, const Dimension& length,
                                                      const ValueId& units, bool fSecondFormType, int msPaperId,
                                                      CQString formName) {
  PageSizeDictionary* pDictionary = GetPageSizeDictionary(true);
  const PageSizeDictionaryEntry* entry = pDictionary->AddNewEntry(
      width, length, units, fSecondFormType ? PAGE_SIZE_TYPE_MS_USER_FORM : PAGE_SIZE_TYPE_MS_FORM, CQString(),
      msPaperId, formName);
  // From now on an unforced load returns early, so an entry added with a paper number keeps the
  // caches unread until a clear or a forced load.
  if (msPaperId != 0) m_bPageSizesPopulated = true;
  return PageSize(pDictionary, entry);
}

PageSize ApplicationFeatureServices::AddCustomPageSize(const Dimension& width, const Dimension& length, CQString& name,
                                                       int msPaperId, PageSizeTypeEnum type, bool fAnnounce) {
  // name is also an output: an empty one receives the generated name, while a given one is used
  // unchanged.
  if (name.IsEmpty()) {
    const CQString dimensions =
        PageSizeDictionaryEntry::GetPageSizeStringFromDimensions(width, length, GetDefaultPageSizeUnits(), true);
    const CQString format =
        m_pProductStringLoader != nullptr ? m_pProductStringLoader->LoadStringW(IDS_CUSTOM_SIZE_FORMAT) : CQString();
    name = CustomSizeName(format, dimensions);
  }
  // Needs the final name, because the number is derived from it; hence the order after the naming
  // step.
  if (msPaperId < 1) msPaperId = PageSizeDictionary::GetCustomSizeMsId(name);
  PageSizeDictionary* pDictionary = GetPageSizeDictionary(true);
  const PageSizeDictionaryEntry* entry =
      pDictionary->AddNewEntry(width, length, GetDefaultPageSizeUnits(), type, name, msPaperId, CQString());
  if (fAnnounce) {
    if (SettingsServices* pSettings = GetDataModelServicesValue())
      pSettings->AddNewValues(SettingIdentifier(210, 168), {entry->GetValueId()}, true);
  }
  return PageSize(pDictionary, entry);
}

// --- Type tests

bool ApplicationFeatureServices::ContainsPageSizeType(const std::vector<PageSize>& sizes, PageSizeTypeEnum type) {
  // A group type matches when any size has one of the group's member types.
  if (PageSizeDictionary::IsGroupType(type)) {
    const std::vector<PageSizeTypeEnum> members = PageSizeDictionary::GetTypesOfGroup(type);
    return std::any_of(sizes.begin(), sizes.end(), [&](const PageSize& size) {
      return std::find(members.begin(), members.end(), size.GetType()) != members.end();
    });
  }
  for (const PageSize& size : sizes) {
    if (size.GetType() != type) continue;
    return !(type == PAGE_SIZE_TYPE_ENVELOPE && size.GetValueId().GetValueEnum() == VAL_NOT_COUNTED_ENVELOPE);
  }
  return false;
}

bool ApplicationFeatureServices::IsCustomPageSizeType(const std::vector<PageSize>& sizes, int msPaperId) {
  // An empty list counts as custom: a paper number that no lookup could resolve is treated as a
  // custom size.
  return msPaperId >= FIRST_CUSTOM_MS_PAPER || sizes.empty() || ContainsPageSizeType(sizes, PAGE_SIZE_GROUP_CUSTOM);
}

bool ApplicationFeatureServices::IsCustomPageSize(int msPaperId) {
  // Decides numbers from 10000 upward without a lookup, which could load the caches or add a
  // transient size. Paper number 0 finds no sizes and therefore answers true.
  if (msPaperId >= FIRST_CUSTOM_MS_PAPER) return true;
  return IsCustomPageSizeType(GetPageSizes(msPaperId, false), msPaperId);
}
