// The builder of the input-bin record: the data model's trays with their
// Windows bin ids, the user's tray mapping, and names made unique.
#include <algorithm>
#include <map>
#include <vector>

#include "complugins/capabilities/BinNames.h"
#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ListOfFeaturesRef.h"
#include "outside/Coldra/ListOfValuesRef.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"

using namespace capabilities;

namespace {

// Builds the input-bin record and stores it in its slot. UpdateInputBins gathers the trays through
// CollectInputBins, lays the user's mapping over them, gathers once more for trays that still need
// a bin number, then makes the names unique, sorts and stores. The media handler is shared state
// between the passes: CollectInputBins reports the id chosen for each tray it takes, and later
// lookups start from what the handler knows.
constexpr int FEAT_MEDIA_COL = 210;
constexpr int FEAT_MEDIA_SOURCE = 193;
constexpr int FEAT_INPUT_TRAYS = 192;
constexpr int FEAT_INPUT_TRAY_SET = 201;
constexpr int FEAT_INPUT_TRAY_SET_SOURCE = 191;
constexpr int FEAT_TRAY_SOURCE = 710;
constexpr int FEAT_TRAY_STATE = 855;
constexpr int VAL_AUTOMATIC_TRAY = 7165;
constexpr int VAL_TRAY_NOT_INSTALLED = 9849;
constexpr WORD DMBIN_FORMSOURCE = 15;
// Windows leaves bin ids from 256 up to the driver. The search in CollectInputBins starts its
// counter at 1, so 257 is the first id tried.
constexpr WORD FIRST_USER_BIN = 256;
// A single bit of this mask in m_uiPDL is enough to rule out the tray set as the source of the
// trays.
constexpr ULONGLONG PDL_WITHOUT_TRAY_SETS = 0x80600;
constexpr UINT IDS_AUTOMATIC_BIN = 1514;
constexpr int CONTEXT_KIND_DRIVER = 1;

// The Windows bin of the data model's standard trays; 0 for any other.
WORD StandardBinId(int trayValue) {
  switch (trayValue) {
    case 7147: return 1;
    case 7123: return 2;
    case 7149: return 3;
    case 7151: return 4;
    case 7125: return 5;
    case 7122: return 6;
    case 7148: return 7;
    case 7164: return 9;
    case 7163: return 10;
    case 7124: return 11;
    // An unspecified tray shares bin 15 with the automatic one.
    case VAL_UNSPECIFIED:
    case VAL_AUTOMATIC_TRAY: return DMBIN_FORMSOURCE;
    // 0 is no bin here but the sign for CollectInputBins to go on looking for an id.
    default: return 0;
  }
}

_tag_InputBinRec MakeBin(WORD binId, int value, std::u16string_view name) {
  _tag_InputBinRec bin{};
  bin.wMsBinId = binId;
  bin.dwValueEnum = static_cast<DWORD>(value);
  WriteName(bin.szName, name);
  return bin;
}

// The bin order of the record: bin 15 first, then ascending ids.
bool BinSortsBefore(const BinCapsRecord& a, const BinCapsRecord& b) {
  // Equal ids must compare as neither before the other. Without this line two bins 15 would each
  // sort before the other, which std::sort does not allow.
  if (a.wBinId == b.wBinId) return false;
  if (a.wBinId == DMBIN_FORMSOURCE) return true;
  if (b.wBinId == DMBIN_FORMSOURCE) return false;
  return a.wBinId < b.wBinId;
}

}  // namespace

// Adds the trays of the data model to bins and settles a Windows id for each one taken. With
// fAppendAll false the ids are still settled and reported, but only trays that received a fresh
// user bin are added. If neither setting is supported, there are no trays and at most the
// automatic bin is added.
void MSDeviceCapabilities::CollectInputBins(std::vector<_tag_InputBinRec>& bins, bool fAppendAll) {
  SettingsServices& settings = *GetSettingsServices();
  MediaHandler& media = settings.GetMediaHandler();
  std::vector<ValueId> trays;
  trays.reserve(64);
  // The device's tray list: per tray value, its state (the first item of a
  // value wins); read only when the trays are the media sources.
  std::map<int, int> trayStates;
  if (!(m_uiPDL & PDL_WITHOUT_TRAY_SETS) && settings.IsSettingSupported(SettingIdentifier(FEAT_INPUT_TRAY_SET))) {
    settings.GetSupportedValues(SettingIdentifier(FEAT_INPUT_TRAY_SET, FEAT_INPUT_TRAY_SET_SOURCE), trays);
  } else if (settings.IsSettingSupported(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SOURCE))) {
    settings.GetSupportedValues(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SOURCE), trays);
    // Without feature services the states stay empty, and then no tray is left out as not
    // installed.
    if (m_pFeatureServices != nullptr) {
      const ListOfValuesRef list = m_pFeatureServices->GetValueList(SettingIdentifier(FEAT_INPUT_TRAYS));
      for (unsigned int i = 0; i < list.GetNumItems(); ++i) {
        const ListOfFeaturesRef item = list.GetListOfFeatures(i);
        const int key = item.GetOptionFeature(FeatureId(FEAT_TRAY_SOURCE)).GetValue().GetValueEnum();
        const OptionFeatureRef state = item.GetOptionFeature(FeatureId(FEAT_TRAY_STATE));
        trayStates.emplace(key, state.IsSpecified() ? state.GetValue().GetValueEnum() : VAL_UNSPECIFIED);
      }
    }
  }

  // The automatic bin, unless a tray is automatic or an earlier run put it
  // in the bins (it would be listed twice).
  const bool fAutomaticTray = std::find(trays.begin(), trays.end(), ValueId(VAL_AUTOMATIC_TRAY)) != trays.end();
  const bool fAutomaticBin = std::any_of(bins.begin(), bins.end(), [](const _tag_InputBinRec& bin) {
    return bin.wMsBinId == DMBIN_FORMSOURCE;
  });
  if (!fAutomaticTray && !fAutomaticBin) {
    bins.push_back(MakeBin(DMBIN_FORMSOURCE, VAL_AUTOMATIC_TRAY, TextResourceLoader::LoadStringW(IDS_AUTOMATIC_BIN).View()));
  }

  int counter = 1;
  // Walks the trays from last to first, so of two trays that both need a user bin the later one in
  // the list gets the lower number.
  for (auto it = trays.rbegin(); it != trays.rend(); ++it) {
    const int value = it->GetValueEnum();
    // A tray the device lists as not installed is left out; one it does not
    // list at all is taken.
    if (auto state = trayStates.find(value); state != trayStates.end() && state->second == VAL_TRAY_NOT_INSTALLED) {
      continue;
    }
    // The id is sought in a fixed order: the one the media handler has, the standard bin, the
    // value itself for a media type tray, and last a free user bin.
    DWORD binId = media.GetMsTrayId(*it, true);
    bool fNew = false;
    if (binId == 0) {
      binId = StandardBinId(value);
      if (binId == 0) {
        if (media.IsTrayMediaType(*it)) {
          binId = static_cast<WORD>(value);
        } else {
          // Tries 257, 258 and so on until the media handler knows no tray under that id.
          binId = FIRST_USER_BIN + counter;
          while (media.GetTrayEnum(binId) != VAL_UNSPECIFIED) binId = FIRST_USER_BIN + ++counter;
          fNew = true;
        }
      }
    }
    const _tag_InputBinRec bin = MakeBin(static_cast<WORD>(binId), value, media.GetTrayName(*it, true).View());
    // Must happen before the next tray is handled: the counter does not move on after a hit, so
    // the next search depends on the handler knowing that this id is taken. The name is read back
    // from the bin so that it carries the same cut as the record.
    media.SetMsTrayId(*it, binId, ReadName(bin.szName));
    if (fAppendAll || fNew) bins.push_back(bin);
  }
}

// Rebuilds the bin record from scratch. The mapping comes after the first gathering so that it can
// overwrite what the data model supplied.
void MSDeviceCapabilities::UpdateInputBins() {
  std::vector<_tag_InputBinRec> bins;
  bins.reserve(64);
  CollectInputBins(bins, true);
  MediaHandler& media = GetSettingsServices()->GetMediaHandler();
  if (media.IsTrayMappingEnabled() &&
      (m_pFeatureServices == nullptr || m_pFeatureServices->GetContextKind() == CONTEXT_KIND_DRIVER)) {
    std::vector<_tag_InputBinRec> mapped;
    media.GetMappedTrays(mapped);
    for (const _tag_InputBinRec& tray : mapped) {
      // Trays are matched by Windows bin id. A match keeps its place and takes the user's value
      // and name; a mapped tray without a match becomes a bin of its own.
      auto same = std::find_if(bins.begin(), bins.end(),
                               [&tray](const _tag_InputBinRec& bin) { return bin.wMsBinId == tray.wMsBinId; });
      if (same == bins.end()) {
        bins.push_back(tray);
      } else {
        same->dwValueEnum = tray.dwValueEnum;
        WriteName(same->szName, ReadName(tray.szName).View());
      }
    }
    // The bins already hold bin 15 from the first pass or a tray is automatic, so this pass adds
    // no second automatic bin.
    CollectInputBins(bins, false);
  }
  std::sort(bins.begin(), bins.end(),
            [](const _tag_InputBinRec& a, const _tag_InputBinRec& b) { return a.wMsBinId < b.wMsBinId; });
  MakeBinNamesUnique(bins);
  // This can happen when the automatic tray is in the list, which suppresses the extra bin, and
  // every tray including it is listed as not installed. The record is then marked absent instead
  // of being stored with no entries.
  if (bins.empty()) {
    MakeRecordAbsent(SLOT_BINS);
    return;
  }
  BinCapsValue value;
  value.records.reserve(bins.size());
  for (const _tag_InputBinRec& bin : bins) {
    BinCapsRecord record{};
    record.wBinId = bin.wMsBinId;
    record.dwValueId = bin.dwValueEnum;
    WriteName(record.szName, ReadName(bin.szName).View());
    value.records.push_back(record);
  }
  // The names were made unique in plain id order; this puts bin 15 in front, so 1, 2, 15, 257
  // becomes 15, 1, 2, 257.
  std::sort(value.records.begin(), value.records.end(), BinSortsBefore);
  StoreRebuiltRecord(SLOT_BINS, std::make_unique<ByteBuffer>(value.Write(BinCapsLayout(), m_uiCrcSeed)));
}
