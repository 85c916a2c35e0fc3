// MediaHandler: a data model's page sizes, trays and resolutions.
//
// Page sizes: the model's page-size dictionary (the standard sizes, the
// model's own sizes, and Windows forms and custom sizes added at run time),
// looked up by value, Windows paper number, form name or size; the best
// match for a size; Windows forms added as page sizes.
// Trays: the model's tray table (tray value, Windows bin number, name, media
// type), which callers may extend (SetMsTrayId), and the user's tray
// mapping through an ITrayMappingSource.
// Resolutions: the Resolution that each resolution value of the model
// stands for.
//
// With application feature services attached (SetApplicationFeatureServices),
// the page-size and tray questions go to them, as the driver's data model
// does: the page sizes, the Windows forms and custom sizes, the margins, the
// bins, tray names and media, and the tray mapping. The model's own tables
// answer while none is attached, and GetTrays and the resolutions always.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/InputBinRec.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/ValueId.h"

class ApplicationFeatureServicesBase;
class ITrayMappingSource;
class PageSizeDictionary;
class ProductStringLoader;

namespace coldra::detail {
class ModelState;
struct ModelDefinition;
}  // namespace coldra::detail

class COLDRA_API MediaHandler {
 public:
  MediaHandler(coldra::detail::ModelState* pModel, const coldra::detail::ModelDefinition& definition,
               ProductStringLoader* pLoader);
  ~MediaHandler();
  MediaHandler(const MediaHandler&) = delete;
  MediaHandler& operator=(const MediaHandler&) = delete;

  // --- Page sizes
  PageSizeDictionary& GetPageSizeDictionary();
  // The page size of a value; an invalid PageSize (IsValid false, value
  // 5001) when the dictionary has none.
  PageSize GetPageSize(const ValueId& value);
  bool Exists(const ValueId& value);
  bool AnyExist(const Dimension& width, const Dimension& length);
  // By Windows paper number; fIncludeDeleted also lists entries flagged for
  // deletion.
  std::vector<PageSize> GetPageSizes(int msId, bool fIncludeDeleted);
  // By size (equal to the whole millimetre). fFilterSupported keeps the sizes
  // that the model offers for the page size; fAddCustomIfNone adds a
  // transient size (25007) of these dimensions when nothing is left.
  std::vector<PageSize> GetPageSizes(const Dimension& width, const Dimension& length, bool fFilterSupported,
                                     bool fAddCustomIfNone);
  // By form name, Adobe name or shown text, without case.
  std::vector<PageSize> GetPageSizes(const CQString& name);
  // By page-size type or group.
  std::vector<PageSize> GetPageSizes(PageSizeTypeEnum type);
  // The page size that fits a size best: among the candidates (or, with
  // none, the model's sizes), the hint when it has the size, else the first
  // standard size of the size, else the first of the size; when no
  // candidate has the size, the model's default page size with
  // fPreferDefault, else the candidate nearest in size.
  PageSize GetBestMatchPageSize(const Dimension& width, const Dimension& length, const ValueId& hint,
                                bool fPreferDefault, const std::vector<PageSize>* pCandidates = nullptr);
  PageSize GetBestMatchPageSize(const Dimension& width, const Dimension& length, const ValueId& hint,
                                bool fPreferDefault, const std::vector<PageSize>& candidates);
  // Adds a form of the spooler's forms database as a page size: type 25005
  // for a form that a user added (fUserForm), else 25004.
  PageSize AddNewMsForm(const Dimension& width, const Dimension& length, const ValueId& units, bool fUserForm,
                        int formNumber, const CQString& formName);
  // Forgets the forms and sizes added at run time.
  void ClearPageSizeData();
  void SetDefaultMargins(const Dimension& left, const Dimension& top, const Dimension& right,
                         const Dimension& bottom);
  void GetDefaultMargins(Dimension& left, Dimension& top, Dimension& right, Dimension& bottom);

  // --- Trays
  // The tray value of a Windows bin; 7165 (automatic) for bin 15 when the
  // table has no other tray there, 5001 for a bin no tray has.
  ValueId GetTrayValueId(DWORD msBinId);
  // The Windows bin of a tray value; 0 when the table has none. Unless
  // fIgnoreMapping, the user's tray mapping is asked first.
  DWORD GetMsTrayId(const ValueId& tray, bool fIgnoreMapping);
  // Binds a tray value to a Windows bin (and names it); an existing binding
  // of the value is replaced.
  void SetMsTrayId(const ValueId& tray, DWORD msBinId, const CQString& name);
  // The tray value number at a Windows bin; 5001 for a free bin.
  int GetTrayEnum(DWORD msBinId);
  // The tray's name (from the table, else the value's text); fUseTable false
  // takes the value's text only.
  CQString GetTrayName(const ValueId& tray, bool fUseTable);
  // The media type loaded in a tray; 5001 when it has none.
  ValueId GetTrayMediaType(const ValueId& tray);
  // Whether a value names a tray by its media type (such values serve as
  // their own Windows bin numbers).
  bool IsTrayMediaType(const ValueId& value);
  std::vector<_tag_InputBinRec> GetTrays();
  void SetTrayMappingSource(ITrayMappingSource* pSource);
  // The services the page-size and tray questions go to; null: the model's
  // own tables. Not owned: the caller detaches them before they go.
  void SetApplicationFeatureServices(ApplicationFeatureServicesBase* pServices);
  ApplicationFeatureServicesBase* GetApplicationFeatureServices() const;
  bool IsTrayMappingEnabled();
  void GetMappedTrays(std::vector<_tag_InputBinRec>& trays);

  // --- Resolutions
  // The resolution of a resolution value; false when the model gives none.
  bool GetResolution(const ValueId& value, Resolution& resolution);
  // Forgets the lookup built from the model (rebuilt on next use).
  void ClearResolutionMapping();

 private:
  struct Impl;
  Impl* m_pImpl;
};
