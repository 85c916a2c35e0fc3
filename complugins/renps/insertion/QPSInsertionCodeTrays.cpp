// The tray, media type and media colour that the job is sent with, from the
// tray the user chose; changes go back into the job's devmode and the result
// into the per-PDEV state.
#include <exception>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/ValueId.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/Devmode.h"

namespace {

constexpr AttributeBytesFeatureId kFeatureJobType = 36;
constexpr AttributeBytesFeatureId kFeaturePaperOverride = 477;
// This collection is read in two places: directly in the settings, where it holds the media colour
// and the tray, and inside the paper override, where it holds the media type.
constexpr AttributeBytesFeatureId kFeatureMedia = 210;
constexpr AttributeBytesFeatureId kFeatureMediaColour = 174;
constexpr AttributeBytesFeatureId kFeatureMediaType = 175;
constexpr AttributeBytesFeatureId kFeatureTray = 193;
constexpr DWORD kAutoSelectTray = 7165;
constexpr DWORD kPlainMediaType = 6884;
constexpr DWORD kWhiteMediaColour = 6776;
constexpr DWORD kSameAsFirstPageMedia = 6806;
// Device settings of the workflow library: the media type of a paper change
// (8) and the tray of a tray with its own media (10); values from this one
// on are not the device's.
constexpr DWORD kDeviceSettingPaperChangeMedia = 8;
constexpr DWORD kDeviceSettingMediaTray = 10;
constexpr DWORD kFirstValueNotOfTheDevice = 11349;
// A rebuilt data-model item of this size or more is not stored.
constexpr DWORD kLargestStoredState = 5400;

// Returns only the numeric value; the new-id string that the call asks for is dropped.
LONG ValueOrNewId(const AttributeBytesIndexedList& list, AttributeBytesFeatureId feature) {
  CQString newId;
  return list.GetOptionValueOrNewId(feature, newId);
}

}  // namespace

// Later steps override earlier ones: the stored values are read first, the chosen tray's own media
// replaces them, and a paper change on a later page replaces the media type again. Only then are
// the changes written back and the results copied to the PDEV state. A value that is not found in
// its collection leaves the member as it was before the call.
void QPSInsertionCode::GetTrayAndMediaTypeFromTraySelection(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                                            MsFeatureManager& mapper) {
  // 1-3: media type, media colour.
  m_fMediaTypeFromTray = false;
  // A reference, so what is set here later changes the devmode's own list. The collections below
  // are local lists and have to be set back into it.
  AttributeBytesIndexedList& settings = devmode.GetDocPropAttributeBytesIndexedListRef();
  AttributeBytesIndexedList paperOverride;
  AttributeBytesIndexedList overrideMedia;
  const bool fOverrideMedia = settings.GetCollection(kFeaturePaperOverride, paperOverride) &&
                              paperOverride.GetCollection(kFeatureMedia, overrideMedia);
  if (fOverrideMedia) m_eMediaType = static_cast<DWORD>(ValueOrNewId(overrideMedia, kFeatureMediaType));
  AttributeBytesIndexedList media;
  const bool fMedia = settings.GetCollection(kFeatureMedia, media);
  if (fMedia) m_eMediaColor = static_cast<DWORD>(ValueOrNewId(media, kFeatureMediaColour));
  // 4: the tray, from the data model for a fax job, else from the devmode.
  if (settings.GetOptionValue(kFeatureJobType) == static_cast<LONG>(JOB_TYPE_FAX)) {
    m_eTray = static_cast<DWORD>(media.GetOptionValue(kFeatureTray));
  } else {
    try {
      // If the lookup throws, the exception is reported, m_eTray keeps its former value and the
      // method goes on with it.
      m_eTray = static_cast<DWORD>(
          mapper.GetValuEnumFromMsInputBinId(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE)));
    } catch (const std::exception& exception) {
      QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__,
                                              "QPSInsertionCode::GetTrayAndMediaTypeFromTraySelection");
    }
  }
  bool fMediaTypeChanged = false;
  bool fTrayChanged = false;
  // The callers below ignore the returned flag and judge the value itself, which is
  // VAL_UNSPECIFIED when there is no workflow.
  auto deviceSetting = [&](DWORD code, DWORD& value) {
    CQString text;
    bool found = false;
    value = m_poWorkflow == nullptr ? VAL_UNSPECIFIED : m_poWorkflow->GetDeviceSetting(hPrinter, code, text, &found);
    return found;
  };
  // 5, 6: a tray with its own media type (the missing services were
  // reported by Initialize already).
  if (m_poApplicationFeatureServices != nullptr && m_eTray != VAL_UNSPECIFIED && m_eTray != kAutoSelectTray) {
    const DWORD trayMedia =
        static_cast<DWORD>(m_poApplicationFeatureServices->GetTrayMediaType(ValueId(static_cast<int>(m_eTray))));
    // A tray without a media type of its own gets plain white media. No change flag is set, so
    // these defaults alone cause no write to the devmode.
    if (trayMedia == VAL_UNSPECIFIED) {
      m_eMediaColor = kWhiteMediaColour;
      m_eMediaType = kPlainMediaType;
    } else {
      m_fMediaTypeFromTray = true;
      // Has to be compared before the next line overwrites the old type.
      fMediaTypeChanged = trayMedia != m_eMediaType;
      m_eMediaType = trayMedia;
      DWORD tray = VAL_UNSPECIFIED;
      deviceSetting(kDeviceSettingMediaTray, tray);
      // A setting of 11348 is kept as the tray, 11349 becomes auto select. Auto select was
      // excluded on entry to this block, so this fallback always counts as a tray change.
      if (tray >= kFirstValueNotOfTheDevice || tray == VAL_UNSPECIFIED) tray = kAutoSelectTray;
      fTrayChanged = tray != m_eTray;
      m_eTray = tray;
    }
  }
  // 7: later pages.
  if (pdev.m_dwPageNumber >= 2) {
    // The placeholder is replaced by the type saved in the PDEV state, without marking a change.
    if (m_eMediaType == kSameAsFirstPageMedia) m_eMediaType = pdev.m_eSavedMediaType;
    const DEVMODEW* publicDevmode = devmode.GetPPublicDevmode();
    // One of the two field bits is enough to make the size custom. Without a public devmode the
    // paper is compared by its size code.
    const bool fCustom = publicDevmode != nullptr && (publicDevmode->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != 0;
    const QOemPdevPaperFacts& stored = pdev.m_oPaperFacts;
    // A custom size has changed if the stored one was not custom or if either dimension differs: a
    // stored length of 2970 and width of 2100 against 2970 and 2000 is a change. Otherwise only
    // the size codes are compared.
    const bool fPaperChanged =
        fCustom ? (!stored.fCustomPaperSize ||
                   static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_LENGTH)) != stored.lPaperLength ||
                   static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_WIDTH)) != stored.lPaperWidth)
                : static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_SIZE)) != stored.lPaperSize;
    if (fPaperChanged) {
      // A paper change discards the type found so far, even one taken from the tray. Setting 8
      // replaces it only when usable; a value of 6884 (plain), for example, leaves it unspecified.
      // The change is flagged in both cases, so an unspecified type is written back too.
      m_eMediaType = VAL_UNSPECIFIED;
      DWORD paperChangeMedia = VAL_UNSPECIFIED;
      deviceSetting(kDeviceSettingPaperChangeMedia, paperChangeMedia);
      if (paperChangeMedia < kFirstValueNotOfTheDevice && paperChangeMedia != kPlainMediaType &&
          paperChangeMedia != VAL_UNSPECIFIED) {
        m_eMediaType = paperChangeMedia;
      }
      fMediaTypeChanged = true;
    }
  }
  // 8: the changes back into the job's devmode.
  if (fMediaTypeChanged) {
    // Written from the inside out: the type into the media list, that into the paper override, and
    // that into the settings. Another order would store a list without the new type.
    overrideMedia.SetOptionValue(kFeatureMediaType, static_cast<LONG>(m_eMediaType));
    paperOverride.SetCollection(kFeatureMedia, overrideMedia);
    settings.SetCollection(kFeaturePaperOverride, paperOverride);
  }
  if (fTrayChanged) {
    media.SetOptionValue(kFeatureTray, static_cast<LONG>(m_eTray));
    if (m_poApplicationFeatureServices != nullptr) {
      // The tray is kept both in the data model and in the driver's own devmode field, so both are
      // updated; the field takes the Microsoft tray id and not the internal value.
      mapper.SetMsOptionFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE,
                                     m_poApplicationFeatureServices->GetMsTrayId(ValueId(static_cast<int>(m_eTray)), false));
    }
    settings.SetCollection(kFeatureMedia, media);
  }
  if (fMediaTypeChanged || fTrayChanged) {
    ByteBuffer item;
    // Starts from the stored item and replaces only the document properties' namespace in it, so
    // that the rest of the item is carried over.
    devmode.GetItem(DEVMODE_KEY_DATAMODEL_DATA, item);
    PersistentAttributes state(item);
    state.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(),
                                            AttributeBytesRawList(settings.GetAttributeBytesIndexedListState()));
    const ByteBuffer rebuilt = state.GetPersistentAttributesState();
    // An item of exactly 5400 bytes is still stored. A larger one skips both calls below, while
    // the changed settings list and the members keep their new values.
    if (rebuilt.size() <= kLargestStoredState) {
      devmode.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, rebuilt);
      devmode.GenerateBinary();
    }
  }
  // 9: the result for the next call and the page code.
  pdev.m_eGeneratorMediaType = m_eMediaType;
  pdev.m_eGeneratorTray = m_eTray;
  pdev.m_oLayoutState.adwTraySelection[TRAY_SELECTION_TICKET_TRAY] = m_eTray;
  pdev.m_oLayoutState.adwTraySelection[TRAY_SELECTION_MEDIA_TYPE] = m_eMediaType;
}
