/*
 * Answers questions about page sizes, trays and resolutions from tables copied out of the model
 * definition at construction. While application feature services are set, the page size and tray
 * operations are forwarded to them, except GetTrays, which reads the local table; resolutions are
 * also answered locally. Page sizes live in a dictionary whose entries are wrapped as PageSize,
 * and the model is asked which of them its page-size setting offers. Tray lookups can be
 * overridden by a user mapping from the tray mapping source.
 */
#include "outside/Coldra/MediaHandler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "outside/Brannel/ProductStringLoader.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/ITrayMappingSource.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::ModelState;
using coldra::detail::TrayDefinition;

namespace {

// Windows' bin number for choosing the source by form; GetTrayValueId turns it into the automatic
// tray.
constexpr DWORD DMBIN_FORMSOURCE = 15;
constexpr int VAL_AUTOMATIC_TRAY = 7165;

// The settings that say which page sizes a model offers, in the order asked.
const SettingIdentifier PAGE_SIZE_SETTINGS[] = {SettingIdentifier(210, 168), SettingIdentifier(477, 210, 168)};

}  // namespace

struct MediaHandler::Impl {
  // Recursive because public methods call each other with the lock held: GetMsTrayId calls
  // IsTrayMappingEnabled and GetMappedTrays, which lock again.
  std::recursive_mutex lock;
  ModelState* pModel = nullptr;
  ProductStringLoader* pLoader = nullptr;
  std::unique_ptr<PageSizeDictionary> dictionary;
  // Copies rather than pointers, so ClearPageSizeData can put these sizes back whatever happened
  // to the dictionary's entries.
  std::vector<PageSizeDictionaryEntry> modelSizes;  // the standard and the model's sizes as first made
  std::vector<TrayDefinition> trays;
  std::vector<int> trayMediaTypes;
  std::vector<std::pair<int, Resolution>> modelResolutions;
  // Filled by GetResolution from modelResolutions; the flag below tells a mapping that is built
  // but empty from one not built yet.
  std::vector<std::pair<int, Resolution>> resolutionMapping;  // built on use
  bool resolutionMappingBuilt = false;
  ITrayMappingSource* pMappingSource = nullptr;
  ApplicationFeatureServicesBase* pServices = nullptr;  // page sizes and trays forwarded there

  // The page-size setting of the model, or an empty path when it has none.
  SettingIdentifier PageSizeSetting() const {
    // The first supported path wins, so 168 directly inside 210 goes before the one inside 477.
    for (const SettingIdentifier& setting : PAGE_SIZE_SETTINGS)
      if (pModel->IsSupported(setting)) return setting;
    return SettingIdentifier();
  }

  // An empty path means that the model has no page-size setting, and then no size is held back.
  bool Offered(const SettingIdentifier& setting, const ValueId& value) const {
    if (setting.IsEmpty()) return true;
    return pModel->GetOptionCapability(setting).ValueIsSupported(value);
  }

  // The entry may be null after a lookup that found nothing; callers recognise the result with
  // IsValid.
  PageSize Make(const PageSizeDictionaryEntry* entry) const { return PageSize(dictionary.get(), entry); }

  // Leaves out entries flagged for deletion, which are still in the dictionary but no longer count
  // as existing.
  std::vector<PageSize> Live(const std::vector<PageSizeDictionaryEntry*>& entries) const {
    std::vector<PageSize> sizes;
    for (const PageSizeDictionaryEntry* entry : entries)
      if (!entry->IsFlaggedForDeletion()) sizes.push_back(Make(entry));
    return sizes;
  }

  // The first match wins, here and in TrayOfBin; the pointer leads into the trays vector and lasts
  // only until SetMsTrayId appends to it.
  const TrayDefinition* TrayOfValue(int value) const {
    for (const TrayDefinition& tray : trays)
      if (tray.value == value) return &tray;
    return nullptr;
  }
  const TrayDefinition* TrayOfBin(DWORD bin) const {
    for (const TrayDefinition& tray : trays)
      if (static_cast<DWORD>(tray.msBinId) == bin) return &tray;
    return nullptr;
  }
};

MediaHandler::MediaHandler(ModelState* pModel, const coldra::detail::ModelDefinition& definition,
                           ProductStringLoader* pLoader)
    : m_pImpl(new Impl()) {
  m_pImpl->pModel = pModel;
  m_pImpl->pLoader = pLoader;
  m_pImpl->dictionary = std::make_unique<PageSizeDictionary>(pLoader, true);
  // The model's sizes go in before the copy below is taken, so that the copy holds them together
  // with what the dictionary started with.
  for (const PageSizeDictionaryEntry& size : definition.pageSizes) m_pImpl->dictionary->AddEntry(size);
  for (const PageSizeDictionaryEntry* entry : m_pImpl->dictionary->GetAllEntryRefs())
    m_pImpl->modelSizes.push_back(*entry);
  // Optional in the definition; the four values are in the order left, top, right, bottom.
  if (definition.defaultMargins) {
    const auto& margins = *definition.defaultMargins;
    m_pImpl->dictionary->SetDefaultMargins(margins[0], margins[1], margins[2], margins[3]);
  }
  m_pImpl->trays = definition.trays;
  m_pImpl->trayMediaTypes = definition.trayMediaTypeValues;
  m_pImpl->modelResolutions = definition.resolutionValues;
}

// Frees the dictionary and the tables along with the Impl. The model, string loader, mapping
// source and services are plain pointers and stay with their owners.
MediaHandler::~MediaHandler() { delete m_pImpl; }

// --- Page sizes

PageSizeDictionary& MediaHandler::GetPageSizeDictionary() {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) {
    // The services may have no dictionary to give; the handler's own one then serves.
    if (PageSizeDictionary* pDictionary = pServices->GetPageSizeDictionary(true)) return *pDictionary;
  }
  return *m_pImpl->dictionary;
}

PageSize MediaHandler::GetPageSize(const ValueId& value) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetPageSize(value);
  std::lock_guard guard(m_pImpl->lock);
  return m_pImpl->Make(m_pImpl->dictionary->GetPageSizeEntryRef(value));
}

bool MediaHandler::Exists(const ValueId& value) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->DoesPageSizeExist(value);
  std::lock_guard guard(m_pImpl->lock);
  const PageSizeDictionaryEntry* entry = m_pImpl->dictionary->GetPageSizeEntryRef(value);
  // Stricter than GetPageSize, which also wraps an entry that is flagged for deletion.
  return entry != nullptr && !entry->IsFlaggedForDeletion();
}

bool MediaHandler::AnyExist(const Dimension& width, const Dimension& length) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->DoesPageSizeExistByDimensions(width, length);
  std::lock_guard guard(m_pImpl->lock);
  return !m_pImpl->Live(m_pImpl->dictionary->GetPageSizeEntryRefs(width, length)).empty();
}

std::vector<PageSize> MediaHandler::GetPageSizes(int msId, bool fIncludeDeleted) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetPageSizes(msId, false);
  std::lock_guard guard(m_pImpl->lock);
  const std::vector<PageSizeDictionaryEntry*> entries = m_pImpl->dictionary->GetPageSizeEntryRefs(msId);
  if (!fIncludeDeleted) return m_pImpl->Live(entries);
  std::vector<PageSize> sizes;
  for (const PageSizeDictionaryEntry* entry : entries) sizes.push_back(m_pImpl->Make(entry));
  return sizes;
}

std::vector<PageSize> MediaHandler::GetPageSizes(const Dimension& width, const Dimension& length,
                                                 bool fFilterSupported, bool fAddCustomIfNone) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->GetPageSizes(width, length, fFilterSupported, fAddCustomIfNone);
  std::lock_guard guard(m_pImpl->lock);
  // Three steps: find the live sizes with these dimensions, drop those the model doesn't offer if
  // asked to, and make a custom size if nothing is left. Since the filter runs first, a size that
  // exists but isn't offered can still lead to a new custom one.
  std::vector<PageSize> sizes = m_pImpl->Live(m_pImpl->dictionary->GetPageSizeEntryRefs(width, length));
  const SettingIdentifier setting = m_pImpl->PageSizeSetting();
  if (fFilterSupported)
    std::erase_if(sizes, [&](const PageSize& size) { return !m_pImpl->Offered(setting, size.GetValueId()); });
  if (sizes.empty() && fAddCustomIfNone) {
    const ValueId units(VAL_UNITS_METRIC);
    const CQString name = PageSizeDictionaryEntry::GetPageSizeStringFromDimensions(width, length, units, true);
    // The entry is transient and gets its number from the name, which in turn is made from the
    // dimensions.
    const PageSizeDictionaryEntry* entry = m_pImpl->dictionary->AddNewEntry(
        width, length, units, PAGE_SIZE_TYPE_TRANSIENT, name, PageSizeDictionary::GetCustomSizeMsId(name), CQString());
    // Offered asks the model and not the dictionary, so the new value is handed to the page-size
    // setting too.
    if (!setting.IsEmpty())
      m_pImpl->pModel->SettingsServicesObject().AddNewValues(setting, {entry->GetValueId()}, true);
    sizes.push_back(m_pImpl->Make(entry));
  }
  return sizes;
}

std::vector<PageSize> MediaHandler::GetPageSizes(const CQString& name) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetPageSizes(name);
  std::lock_guard guard(m_pImpl->lock);
  return m_pImpl->Live(m_pImpl->dictionary->GetPageSizeEntryRefs(name));
}

std::vector<PageSize> MediaHandler::GetPageSizes(PageSizeTypeEnum type) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetPageSizes(type);
  std::lock_guard guard(m_pImpl->lock);
  return m_pImpl->Live(m_pImpl->dictionary->GetPageSizeEntryRefs(type));
}

PageSize MediaHandler::GetBestMatchPageSize(const Dimension& width, const Dimension& length, const ValueId& hint,
                                            bool fPreferDefault, const std::vector<PageSize>& candidates) {
  // Passes the address on, so an empty list means the same as a null pointer: choose among all
  // sizes the model offers.
  return GetBestMatchPageSize(width, length, hint, fPreferDefault, &candidates);
}

PageSize MediaHandler::GetBestMatchPageSize(const Dimension& width, const Dimension& length, const ValueId& hint,
                                            bool fPreferDefault, const std::vector<PageSize>* pCandidates) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) {
    // The services get a copy, and an empty list where the caller gave none.
    std::vector<PageSize> candidates = pCandidates != nullptr ? *pCandidates : std::vector<PageSize>();
    return pServices->GetBestMatchPageSize(width, length, hint, fPreferDefault, &candidates);
  }
  std::lock_guard guard(m_pImpl->lock);
  const SettingIdentifier setting = m_pImpl->PageSizeSetting();
  std::vector<PageSize> pool;
  // Candidates from the caller are used as they are, without asking whether the model offers them.
  if (pCandidates != nullptr && !pCandidates->empty()) {
    pool = *pCandidates;
  } else {
    for (const PageSize& size : m_pImpl->Live(m_pImpl->dictionary->GetAllEntryRefs()))
      if (m_pImpl->Offered(setting, size.GetValueId())) pool.push_back(size);
  }
  // With nothing to choose from the answer is a default-made PageSize; past this point the pool
  // has at least one size, which pool.front() below relies on.
  if (pool.empty()) return PageSize();

  // Points into the pool, which must therefore not change from here on.
  std::vector<const PageSize*> sameSize;
  for (const PageSize& size : pool)
    if (size.GetWidth().IsEquivalent(width, Dimension::UNITS_MILLIMETERS, 0, 0.499999) &&
        size.GetLength().IsEquivalent(length, Dimension::UNITS_MILLIMETERS, 0, 0.499999))
      sameSize.push_back(&size);
  if (!sameSize.empty()) {
    // The hint only decides between sizes of equal dimensions; a hinted size with other dimensions
    // is not taken here.
    for (const PageSize* size : sameSize)
      if (!hint.IsUnspecified() && size->GetValueId() == hint) return *size;
    // Without a matching hint a standard size goes before forms and custom sizes, and failing that
    // the first in pool order is taken.
    for (const PageSize* size : sameSize)
      if (size->GetType() == PAGE_SIZE_TYPE_STANDARD) return *size;
    return *sameSize.front();
  }
  // Reached only when no size has the wanted dimensions. The value of the page-size setting in the
  // defaults is then preferred to the nearest size, and it need not be in the pool.
  if (fPreferDefault && !setting.IsEmpty()) {
    OptionFeatureRef defaultSize(m_pImpl->pModel, SettingsInstanceId(SETTINGS_INSTANCE_DEFAULTS), setting);
    PageSize preferred = m_pImpl->Make(m_pImpl->dictionary->GetPageSizeEntryRef(defaultSize.GetValue()));
    if (preferred.IsValid()) return preferred;
  }
  // Nearest means the smallest sum of the differences in width and length, in millimetres. For a
  // wanted 200 x 290, a size of 210 x 297 scores 10 + 7 = 17 and one of 216 x 279 scores 16 + 11 =
  // 27, so the first is chosen. Width and length are not swapped: 297 x 210 scores 97 + 80 = 177.
  const double wantedWidth = width.GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue();
  const double wantedLength = length.GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue();
  const PageSize* nearest = &pool.front();
  double nearestDistance = -1;
  for (const PageSize& size : pool) {
    const double distance =
        std::fabs(size.GetWidth().GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue() - wantedWidth) +
        std::fabs(size.GetLength().GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue() - wantedLength);
    // The -1 lets the first size in; the strict comparison then keeps the earlier of two equally
    // near sizes.
    if (nearestDistance < 0 || distance < nearestDistance) {
      nearest = &size;
      nearestDistance = distance;
    }
  }
  return *nearest;
}

PageSize MediaHandler::AddNewMsForm(const Dimension& width, const Dimension& length, const ValueId& units,
                                    bool fUserForm, int formNumber, const CQString& formName) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->AddPageSizeEntry(width, length, units, fUserForm, formNumber, formName);
  std::lock_guard guard(m_pImpl->lock);
  // The form's name fills both text arguments, and fUserForm only selects the entry's type. No
  // search for an existing form with the same number or name is made here.
  const PageSizeDictionaryEntry* entry =
      m_pImpl->dictionary->AddNewEntry(width, length, units, fUserForm ? PAGE_SIZE_TYPE_MS_USER_FORM : PAGE_SIZE_TYPE_MS_FORM,
                                       formName, formNumber, formName);
  return m_pImpl->Make(entry);
}

void MediaHandler::ClearPageSizeData() {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->ClearPageSizeData();
  std::lock_guard guard(m_pImpl->lock);
  // The dictionary itself stays (callers may hold it); it loses what was
  // added at run time and its sizes are as the model made them.
  PageSizeDictionary& dictionary = *m_pImpl->dictionary;
  for (const PageSizeDictionaryEntry* entry : dictionary.GetAllEntryRefs()) {
    // Copied before the removal, as the entry it comes from may be gone afterwards.
    const ValueId value = entry->GetValueId();
    const bool fromModel = std::any_of(m_pImpl->modelSizes.begin(), m_pImpl->modelSizes.end(),
                                       [&](const PageSizeDictionaryEntry& size) { return size.GetValueId() == value; });
    if (!fromModel) dictionary.RemoveEntry(value);
  }
  // Adds the whole first set again, so model sizes that were changed or removed since are covered
  // as well.
  for (const PageSizeDictionaryEntry& size : m_pImpl->modelSizes) dictionary.AddEntry(size);
}

void MediaHandler::SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                                     const Dimension& bottom) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->SetDefaultMargins(left, top, right, bottom);
  m_pImpl->dictionary->SetDefaultMargins(left, top, right, bottom);
}

void MediaHandler::GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right, Dimension& bottom) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->GetDefaultMargins(left, top, right, bottom);
  m_pImpl->dictionary->GetDefaultMargins(left, top, right, bottom);
}

// --- Trays

ValueId MediaHandler::GetTrayValueId(DWORD msBinId) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetTrayValueId(msBinId);
  std::lock_guard guard(m_pImpl->lock);
  // The table goes first: a tray that really has bin 15 is answered as itself, and only otherwise
  // does 15 mean the automatic tray. Other unknown bins give an unspecified value.
  if (const TrayDefinition* tray = m_pImpl->TrayOfBin(msBinId)) return ValueId(tray->value);
  return ValueId(msBinId == DMBIN_FORMSOURCE ? VAL_AUTOMATIC_TRAY : VAL_UNSPECIFIED);
}

DWORD MediaHandler::GetMsTrayId(const ValueId& trayValue, bool fIgnoreMapping) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->GetMsTrayId(trayValue, fIgnoreMapping);
  std::lock_guard guard(m_pImpl->lock);
  // The user's mapping goes before the tray table unless the caller rules it out; a tray missing
  // from the mapping still falls through to the table.
  if (!fIgnoreMapping && IsTrayMappingEnabled()) {
    std::vector<_tag_InputBinRec> mapped;
    GetMappedTrays(mapped);
    for (const _tag_InputBinRec& entry : mapped)
      if (static_cast<int>(entry.dwValueEnum) == trayValue.GetValueEnum()) return entry.wMsBinId;
  }
  const TrayDefinition* tray = m_pImpl->TrayOfValue(trayValue.GetValueEnum());
  // 0 stands for a tray value that the table doesn't know.
  return tray == nullptr ? 0 : static_cast<DWORD>(tray->msBinId);
}

void MediaHandler::SetMsTrayId(const ValueId& trayValue, DWORD msBinId, const CQString& name) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->SetMsTrayId(trayValue, msBinId, name);
  std::lock_guard guard(m_pImpl->lock);
  for (TrayDefinition& tray : m_pImpl->trays) {
    if (tray.value == trayValue.GetValueEnum()) {
      tray.msBinId = static_cast<int>(msBinId);
      // An empty name leaves the known name alone, so a caller can change just the bin number.
      if (!name.IsEmpty()) tray.name = name.Str();
      return;
    }
  }
  // An unknown tray value is appended, even with an empty name; GetTrayName then skips the table
  // for it. Its media type stays as TrayDefinition sets it by default.
  TrayDefinition tray;
  tray.value = trayValue.GetValueEnum();
  tray.msBinId = static_cast<int>(msBinId);
  tray.name = name.Str();
  m_pImpl->trays.push_back(tray);
}

// Unlike GetTrayValueId it has no special case for the form source bin: without a tray for it, 15
// gives VAL_UNSPECIFIED.
int MediaHandler::GetTrayEnum(DWORD msBinId) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetTrayEnum(msBinId);
  std::lock_guard guard(m_pImpl->lock);
  const TrayDefinition* tray = m_pImpl->TrayOfBin(msBinId);
  return tray == nullptr ? VAL_UNSPECIFIED : tray->value;
}

CQString MediaHandler::GetTrayName(const ValueId& trayValue, bool fUseTable) {
  // The services' flag has the opposite sense, hence the negation.
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return pServices->GetTrayName(trayValue, !fUseTable);
  std::lock_guard guard(m_pImpl->lock);
  // Names are tried from the most specific to the most general: the tray table, the product's
  // strings, then the value's own display text. An empty name at one stage leads on to the next.
  if (fUseTable) {
    const TrayDefinition* tray = m_pImpl->TrayOfValue(trayValue.GetValueEnum());
    if (tray != nullptr && !tray->name.empty()) return CQString(tray->name);
  }
  if (m_pImpl->pLoader != nullptr) {
    CQString product = m_pImpl->pLoader->GetStringForValue(trayValue.GetValueEnum());
    if (!product.IsEmpty()) return product;
  }
  return trayValue.GetDisplayString();
}

ValueId MediaHandler::GetTrayMediaType(const ValueId& trayValue) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices)
    return ValueId(pServices->GetTrayMediaType(trayValue));
  std::lock_guard guard(m_pImpl->lock);
  const TrayDefinition* tray = m_pImpl->TrayOfValue(trayValue.GetValueEnum());
  // An unspecified value covers a tray that isn't in the table.
  return ValueId(tray == nullptr ? VAL_UNSPECIFIED : tray->mediaType);
}

bool MediaHandler::IsTrayMediaType(const ValueId& value) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->IsTrayMediaType(value);
  std::lock_guard guard(m_pImpl->lock);
  const auto& values = m_pImpl->trayMediaTypes;
  return std::find(values.begin(), values.end(), value.GetValueEnum()) != values.end();
}

std::vector<_tag_InputBinRec> MediaHandler::GetTrays() {
  std::lock_guard guard(m_pImpl->lock);
  std::vector<_tag_InputBinRec> trays;
  for (const TrayDefinition& tray : m_pImpl->trays) {
    // Zeroed at the start, so that the name copied in below ends with a zero character.
    _tag_InputBinRec record{};
    record.wMsBinId = static_cast<WORD>(tray.msBinId);
    record.dwValueEnum = static_cast<DWORD>(tray.value);
    // szName holds 24 characters, of which the last is kept for the terminator: a name of 30
    // characters is cut to its first 23.
    const std::size_t count = std::min<std::size_t>(tray.name.size(), 23);
    std::copy(tray.name.begin(), tray.name.begin() + static_cast<std::ptrdiff_t>(count), record.szName);
    trays.push_back(record);
  }
  return trays;
}

// Setting services redirects the forwarding methods from their next call on, and null brings back
// the local tables, which are kept meanwhile.
void MediaHandler::SetApplicationFeatureServices(ApplicationFeatureServicesBase* pServices) {
  std::lock_guard guard(m_pImpl->lock);
  m_pImpl->pServices = pServices;
}

ApplicationFeatureServicesBase* MediaHandler::GetApplicationFeatureServices() const { return m_pImpl->pServices; }

// The source is borrowed and must stay alive until it is replaced; null turns the local mapping
// off.
void MediaHandler::SetTrayMappingSource(ITrayMappingSource* pSource) {
  std::lock_guard guard(m_pImpl->lock);
  m_pImpl->pMappingSource = pSource;
}

bool MediaHandler::IsTrayMappingEnabled() {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->IsTrayMappingEnabled();
  std::lock_guard guard(m_pImpl->lock);
  return m_pImpl->pMappingSource != nullptr && m_pImpl->pMappingSource->IsTrayMappingEnabled();
}

void MediaHandler::GetMappedTrays(std::vector<_tag_InputBinRec>& trays) {
  if (ApplicationFeatureServicesBase* pServices = m_pImpl->pServices) return pServices->GetMappedTrays(trays);
  std::lock_guard guard(m_pImpl->lock);
  // Cleared first, so without a source the caller gets an empty list and not what the vector held
  // before.
  trays.clear();
  if (m_pImpl->pMappingSource != nullptr) m_pImpl->pMappingSource->GetMappedTrays(trays);
}

// --- Resolutions

bool MediaHandler::GetResolution(const ValueId& value, Resolution& resolution) {
  std::lock_guard guard(m_pImpl->lock);
  // Copied from the model's list on first use and again after ClearResolutionMapping.
  if (!m_pImpl->resolutionMappingBuilt) {
    m_pImpl->resolutionMapping = m_pImpl->modelResolutions;
    m_pImpl->resolutionMappingBuilt = true;
  }
  for (const auto& [resolutionValue, mapped] : m_pImpl->resolutionMapping) {
    if (resolutionValue == value.GetValueEnum()) {
      // Written only on a match; when the answer is false the caller's resolution is untouched.
      resolution = mapped;
      return true;
    }
  }
  return false;
}

void MediaHandler::ClearResolutionMapping() {
  std::lock_guard guard(m_pImpl->lock);
  m_pImpl->resolutionMapping.clear();
  // Resetting the flag makes the next GetResolution rebuild the mapping; clearing the list alone
  // would leave it empty for good.
  m_pImpl->resolutionMappingBuilt = false;
}
