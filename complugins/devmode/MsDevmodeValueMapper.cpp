/*
 * Moves print settings between a Windows devmode and the data model in both directions, and from
 * saved attribute bytes into the devmode. The bulk routines walk the access object's feature rows,
 * pass over rows that are not exported, and treat each remaining row as a number or an option by
 * whether it has a value table. Rows of a non-zero kind only raise an assertion. Feature writes
 * meet in SetMsOptionFeatureValue, which also keeps the two colour-mode features together. Tray,
 * edge to edge, sides and paper follow the row loops as separate steps, each with its own mode
 * test. The services pointer has to be set before Reinitialize, which hands the new devmode on to
 * the services.
 */
#include "complugins/devmode/MsDevmodeValueMapper.h"

#include <exception>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesReader.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

namespace {

constexpr int VAL_UNSPECIFIED_VALUE = VAL_UNSPECIFIED;

// The missing value table is the only mark of an integer feature, so a new option row must have a
// table even if it has a single value.
bool IsIntegerRow(const MsFeatureRow& row) { return row.pValues == nullptr; }

// Which exported rows a mode takes: 0 and 3 all, 1 the public ones, 2 the
// others, any other mode none.
bool IsRowInMode(const MsFeatureRow& row, DWORD dwMode) {
  // Modes 0 and 3 pick the same rows. They differ only later, in the paper step of
  // GetCurrentSettingsAndWriteToMsDevmode, which runs for 0 and 1.
  switch (dwMode) {
    case 0:
    case 3:
      return true;
    case 1:
      return row.fPublic;
    case 2:
      return !row.fPublic;
    default:
      return false;
  }
}

SettingIdentifier SettingOf(const MsFeatureRow& row) { return SettingIdentifier(static_cast<int>(row.dwFeature)); }

// A tray value as the devmode's bin: the automatic bin for no tray or the
// automatic tray.
bool IsAutomaticTray(int trayValue) {
  // Callers start from bin 15 and ask for a bin id only when this is false, so tray 7165 and an
  // unspecified tray both end as DMBIN_FORMSOURCE without a lookup.
  return trayValue == VAL_UNSPECIFIED_VALUE || trayValue == MsDevmodeValueMapper::VAL_AUTO_TRAY;
}

}  // namespace

// Both references stay bound for the mapper's whole life, so the two objects must outlive it. A
// change of devmode goes through Reinitialize, not through a new mapper.
MsDevmodeValueMapper::MsDevmodeValueMapper(MsDevmodeBase& msDevmode, QDevmode& qDevmode)
    : m_rMsDevmode(msDevmode), m_rQDevmode(qDevmode) {}

MsDevmodeValueMapper::~MsDevmodeValueMapper() = default;

// --- Reads

DWORD MsDevmodeValueMapper::GetMsOptionFeatureDefaultValueAsMsValue(DWORD dwFeature, bool* pfUnknownKind) {
  // Both default getters go through the virtual three-argument form, so an override of that one
  // slot changes them as well.
  return GetMsOptionFeatureDefaultValue(dwFeature, false, pfUnknownKind);
}

DWORD MsDevmodeValueMapper::GetMsOptionFeatureDefaultValueAsValueEnum(DWORD dwFeature, bool* pfUnknownKind) {
  return GetMsOptionFeatureDefaultValue(dwFeature, true, pfUnknownKind);
}

DWORD MsDevmodeValueMapper::GetMsOptionFeatureDefaultValue(DWORD dwFeature, bool fAsValueEnum, bool* pfUnknownKind) {
  const MsFeatureRow* row = m_rMsDevmode.FindFeatureRow(dwFeature);
  // A feature without any row also reports false here, so false does not prove that the feature
  // was found.
  if (pfUnknownKind != nullptr) *pfUnknownKind = row != nullptr && row->bKind != 0;
  bool fFound = false;
  return fAsValueEnum ? m_rMsDevmode.GetMsOptionFeatureDefaultValueAsValueEnum(dwFeature, fFound)
                      : m_rMsDevmode.GetMsOptionFeatureDefaultValueAsMsValue(dwFeature, fFound);
}

DWORD MsDevmodeValueMapper::GetMsOptionFeatureValue(DWORD dwFeature) {
  // The true asks for the value number instead of the raw devmode value. Integer features have no
  // numbers to translate to, which is why GetMsIntegerFeatureValue can share this call.
  return m_rMsDevmode.GetMsFeatureValue(dwFeature, true);
}

DWORD MsDevmodeValueMapper::GetMsIntegerFeatureValue(DWORD dwFeature) { return GetMsOptionFeatureValue(dwFeature); }

bool MsDevmodeValueMapper::IsMsFeatureSupported(DWORD dwFeature) { return m_rMsDevmode.IsMsFeatureSupported(dwFeature); }

// --- Writes and the colour-mode coupling

void MsDevmodeValueMapper::SetMsOptionFeatureValue(DWORD dwFeature, DWORD dwValue) {
  m_rMsDevmode.SetMsFeatureValue(dwFeature, dwValue, true);
  // The partner feature is written straight through the access object and not through this method.
  // Otherwise each colour-mode write would trigger the other without end.
  SyncLinkedColorModeFeature(dwFeature, dwValue);
}

void MsDevmodeValueMapper::SetMsIntegerFeatureValue(DWORD dwFeature, DWORD dwValue) {
  SetMsOptionFeatureValue(dwFeature, dwValue);
}

const MsFeatureRow* MsDevmodeValueMapper::FindApplicableRow(DWORD dwFeature) const {
  const MsFeatureRow* row = m_rMsDevmode.FindFeatureRow(dwFeature);
  // A row can be in the vector and still not belong to this driver, so callers get null in both
  // cases and need only one test.
  return row != nullptr && m_rMsDevmode.IsRowForThisDriver(*row) ? row : nullptr;
}

void MsDevmodeValueMapper::SyncLinkedColorModeFeature(DWORD dwFeature, DWORD dwValue) {
  if (dwFeature == FEAT_MS_COLOR_MODE) {
    // A driver without the partner row has nothing to keep in step, so the value already written
    // stands alone.
    if (FindApplicableRow(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE) == nullptr) return;
    DWORD linked = dwValue;
    // Products with their own monochrome halftoning print monochrome as
    // CustomMono when the job asks for that halftoning.
    if (m_pApplicationFeatureServices != nullptr && m_pApplicationFeatureServices->m_pProductData != nullptr &&
        m_pApplicationFeatureServices->m_pProductData->DoesDriverSupportPCL5CustomHalftoning() &&
        m_rQDevmode.GetOptionValueFromAttributeBytes(FEAT_HALFTONING_ATTRIBUTE) == VAL_CUSTOM_HALFTONING) {
      linked = VAL_CUSTOM_MONO;
    }
    m_rMsDevmode.SetMsFeatureValue(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, linked, true);
  } else if (dwFeature == FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE) {
    if (FindApplicableRow(FEAT_MS_COLOR_MODE) == nullptr) return;
    // CustomMono exists only on the internal side, so the way back folds it into monochrome: 5972
    // is written as 5971, while 5970 and 5971 pass through unchanged.
    m_rMsDevmode.SetMsFeatureValue(FEAT_MS_COLOR_MODE, dwValue == VAL_CUSTOM_MONO ? VAL_MONOCHROME : dwValue, true);
  }
}

void MsDevmodeValueMapper::WriteFeature(const MsFeatureRow& row, DWORD dwValue) {
  if (IsIntegerRow(row))
    SetMsIntegerFeatureValue(row.dwFeature, dwValue);
  else
    SetMsOptionFeatureValue(row.dwFeature, dwValue);
}

// --- Binding

void MsDevmodeValueMapper::SetApplicationFeatureServices(ApplicationFeatureServicesBase* pServices) {
  // The pointer is only borrowed and may be null. The uses below test it first and fall back or
  // raise an assertion.
  m_pApplicationFeatureServices = pServices;
}

void MsDevmodeValueMapper::Reinitialize(DEVMODEW* pDm) {
  // The access object is rebound before the services are reinitialised, so reads made through the
  // mapper from here on reach the new devmode and not the previous one.
  m_rMsDevmode.Reinitialize(pDm);
  if (Q_ASSERT(m_pApplicationFeatureServices)) {
    // The flag and the devmode pointer must be in place before
    // ReinitializeServicesKeepingDataModel runs. At that point the QDevmode has not yet been
    // initialised from pDm; that happens last.
    m_pApplicationFeatureServices->m_bQDevmodePending = true;
    m_pApplicationFeatureServices->m_pDevmode = pDm;
    m_pApplicationFeatureServices->ReinitializeServicesKeepingDataModel();
  }
  m_rQDevmode.Initialize_impl(pDm);
}

// The empty body still fills a virtual slot that others call by position, so removing it would
// shift every later slot.
void MsDevmodeValueMapper::NoOperation() {}

// --- Trays

int MsDevmodeValueMapper::GetValuEnumFromMsInputBinId(DWORD dwMsBinId) {
  // The services answer 0 or the unspecified value for a bin they cannot
  // map; neither is a tray.
  if (m_pApplicationFeatureServices != nullptr) {
    const int value = m_pApplicationFeatureServices->GetTrayValueId(dwMsBinId).GetValueEnum();
    if (value != 0 && value != VAL_UNSPECIFIED_VALUE) return value;
  }
  Q_THROW(ExceptionMicrosoftDevmodeValueMappingFailed, u"GetValuEnumFromMsInputBinId failed for MsBinId %u.",
          dwMsBinId);
}

void MsDevmodeValueMapper::SetInputTrayFromMsDefaultSource(FeatureServices& featureServices) {
  // The reverse of the tray step in GetCurrentSettingsAndWriteToMsDevmode: the devmode's bin is
  // mapped to a tray value by the media handler, then set on the media source inside the media
  // collection, not on a top-level feature.
  const DWORD bin = GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE);
  const ValueId tray = featureServices.GetMediaHandlerRef().GetTrayValueId(bin);
  featureServices.GetFeatures()
      .GetOptionFeatureFromContext(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SOURCE))
      .SetValue(tray, true, false);
}

void MsDevmodeValueMapper::NormalizeAndMakeDevmodeInputBinValid() {
  DEVMODEW* pDm = m_rMsDevmode.GetDevmode();
  // Bin 15 already means automatic selection and needs no check against the product's trays.
  if (pDm == nullptr || static_cast<DWORD>(pDm->dmDefaultSource) == DMBIN_FORMSOURCE) return;
  // Without services no bin can be confirmed, so any bin other than 15 is then replaced by 15.
  if (m_pApplicationFeatureServices != nullptr &&
      m_pApplicationFeatureServices->IsTraySupported(static_cast<DWORD>(static_cast<LONG>(pDm->dmDefaultSource))))
    return;
  Q_TRACE(DebugMessageCategory::INFO,
          u"++++NormalizeAndMakeDevmodeInputBinValid(): Changed from %u to DMBIN_FORMSOURCE(15) which means "
          u"auto-select.",
          static_cast<unsigned>(static_cast<WORD>(pDm->dmDefaultSource)));
  pDm->dmDefaultSource = static_cast<SHORT>(DMBIN_FORMSOURCE);
}

// --- The data model's capabilities, defaults and current settings

void MsDevmodeValueMapper::AddMsFeatureValueCapabilities(ICapabilitiesIntegrator& integrator) {
  for (const MsFeatureRow& row : m_rMsDevmode.GetVectorOfFeatures()) {
    if (!row.fExported) continue;
    if (row.bKind != 0) {
      Q_ASSERT(row.bKind == 0,
               u"AddMsFeatureValueCapabilities(): Values for Unknown features are not yet implemented! Feature: %s, "
               u"(%u as an int)",
               m_rMsDevmode.GetMsFeatureName(row.dwFeature), row.dwFeature);
      continue;
    }
    // Integer rows have no list to offer. A table whose first entry has no name is empty, and
    // skipping it keeps an empty value list from reaching the integrator.
    if (IsIntegerRow(row) || row.pValues[0].pszName == nullptr) continue;
    std::vector<ValueId> values;
    // The table has no stored length; an entry with a null name ends it, so every value table must
    // finish with one.
    for (const MsValueRow* value = row.pValues; value->pszName != nullptr; ++value)
      values.emplace_back(static_cast<int>(value->dwValueEnum));
    integrator.SetSupportedValues(SettingOf(row), values, true);
  }
}

void MsDevmodeValueMapper::SetMsFeatureDefaults(SourceDataIntegratorInterfaces& interfaces) {
  ListOfFeaturesRef defaults = interfaces.GetDefaultSettings();
  for (const MsFeatureRow& row : m_rMsDevmode.GetVectorOfFeatures()) {
    if (!row.fExported) continue;
    const FeatureId feature(static_cast<int>(row.dwFeature));
    if (row.bKind != 0) {
      Q_ASSERT(row.bKind == 0,
               u"SetMsFeatureDefaults(): Defaults for Unknown features is not yet implemented! Setting default to 0 "
               u"for feature: %s, (%u as an int)",
               m_rMsDevmode.GetMsFeatureName(row.dwFeature), row.dwFeature);
    } else if (IsIntegerRow(row)) {
      // Copies keep the starting 1 and scale gets 100. Any other integer feature lands in
      // Q_UNREACHABLE, so a new integer row needs its own branch here.
      int value = 1;
      if (row.dwFeature == FEAT_MS_SCALE) {
        value = 100;
      } else if (row.dwFeature != FEAT_MS_COPIES) {
        Q_UNREACHABLE(u"SetMsFeatureDefaults() needs to have a case statement added for non-option feature, %s, "
                      u"(%u as an int)",
                      m_rMsDevmode.GetMsFeatureName(row.dwFeature), row.dwFeature);
      }
      defaults.GetIntegerFeature(feature).SetValue(value);
    } else {
      // The first entry of the value table is the default, so reordering a table changes the
      // default of its feature.
      defaults.GetOptionFeature(feature).SetValue(ValueId(static_cast<int>(row.pValues[0].dwValueEnum)), true, false);
    }
  }
  interfaces.GetCapabilitiesIntegrator();
  bool fColor = false;
  // The flag is set back to false when no default can be read, so the data model's colour mode
  // (feature 9) then starts as monochrome, 5971. Only a default of true gives 5970.
  if (!defaults.GetBooleanFeature(FeatureId(FEAT_DEFAULT_IS_COLOR)).GetDefaultValue(fColor, QUIET_IF_UNSUPPORTED))
    fColor = false;
  defaults.GetOptionFeature(FeatureId(FEAT_COLOR_MODE)).SetValue(ValueId(fColor ? VAL_COLOR : VAL_MONOCHROME), true,
                                                                 false);
  ApplyPaperSettings(defaults, interfaces.GetMediaHandler());
}

void MsDevmodeValueMapper::SetMsFeatureCurrentSettings(FeatureServices& featureServices, DWORD dwMode) {
  ListOfFeaturesRef current = featureServices.GetFeatures();
  // All the sets down to EndMassSet belong to one mass set. A return added in between would leave
  // it open.
  featureServices.BeginMassSet();
  for (const MsFeatureRow& row : m_rMsDevmode.GetVectorOfFeatures()) {
    if (!row.fExported) continue;
    // The mode is not tested with IsRowInMode here: only 1 narrows the rows, and any other mode
    // takes every exported row.
    if (dwMode == 1 && row.dwFeature != FEAT_MS_ORIENTATION && row.dwFeature != FEAT_MS_SCALE &&
        row.dwFeature != FEAT_MS_RESOLUTION)
      continue;
    const FeatureId feature(static_cast<int>(row.dwFeature));
    if (row.bKind != 0) {
      Q_ASSERT(row.bKind == 0,
               u"SetMsFeatureCurrentSettings(): Current Setting for Unknown features is not yet implemented! "
               u"Feature: %s, (%u as an int)",
               m_rMsDevmode.GetMsFeatureName(row.dwFeature), row.dwFeature);
    } else if (IsIntegerRow(row)) {
      current.GetIntegerFeature(feature).SetValue(static_cast<int>(GetMsIntegerFeatureValue(row.dwFeature)));
    } else {
      current.GetOptionFeature(feature).SetValue(ValueId(static_cast<int>(GetMsOptionFeatureValue(row.dwFeature))),
                                                 true, false);
    }
  }
  ApplyPaperSettings(current, featureServices.GetMediaHandlerRef());
  if (dwMode != 1) {
    SetInputTrayFromMsDefaultSource(featureServices);
    DEVMODEW* pDm = m_rMsDevmode.GetDevmode();
    OptionFeatureRef sides = current.GetOptionFeature(FeatureId(FEAT_SIDES));
    // The sides come from the internal sides-imaged feature, not from a loop row. They are
    // replaced only when the data model already has a value for them and dmDuplex is not -1;
    // otherwise the data model's sides stay as they are.
    if (sides.IsSpecified() && pDm != nullptr && pDm->dmDuplex != -1)
      sides.SetValue(ValueId(static_cast<int>(GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED))), true, false);
  }
  featureServices.EndMassSet();
}

// --- The data model into the devmode

void MsDevmodeValueMapper::GetCurrentSettingsAndWriteToMsDevmode(FeatureServices& featureServices, DWORD dwMode,
                                                                 bool fUseDefaults) {
  ListOfFeaturesRef current = featureServices.GetFeatures();
  // A caller that wants defaults expects each feature to have a value, so a gap is asserted.
  // Without defaults a gap is normal and passes quietly.
  const int assertionMode = fUseDefaults ? ASSERT_IF_UNSUPPORTED : QUIET_IF_UNSUPPORTED;
  for (const MsFeatureRow& row : m_rMsDevmode.GetVectorOfFeatures()) {
    if (!row.fExported || !IsRowInMode(row, dwMode)) continue;
    const FeatureId feature(static_cast<int>(row.dwFeature));
    const CQString name = m_rMsDevmode.GetMsFeatureName(row.dwFeature);
    if (row.bKind != 0) {
      Q_ASSERT(row.bKind == 0,
               u"GetCurrentSettingsAndWriteToMsDevmode(): Current Setting for Unknown features is not yet "
               u"implemented! Feature: %s, (%u as an int)",
               name, row.dwFeature);
      continue;
    }
    if (IsIntegerRow(row)) {
      IntegerFeatureRef integer = current.GetIntegerFeature(feature);
      int value = 0;
      // The default is read only when the feature has no value of its own and the caller allows
      // defaults. In every other case the current value is read.
      if (!integer.IsSpecified() && fUseDefaults) {
        Q_TRACE(DebugMessageCategory::INFO,
                u"@@@@MsDevmodeValueMapper::GetCurrentSettingsAndWriteToMsDevmode(): Using default value for %s "
                u"because it is unspecified. (Capabilites Validation should have prevented this!)",
                name);
        integer.GetDefaultValue(value, assertionMode);
      } else {
        integer.GetValue(value, assertionMode);
      }
      SetMsIntegerFeatureValue(row.dwFeature, static_cast<DWORD>(value));
      continue;
    }
    OptionFeatureRef option = current.GetOptionFeature(feature);
    // Starting from the unspecified value lets the test below recognise a read that delivered
    // nothing.
    ValueId value(VAL_UNSPECIFIED_VALUE);
    option.GetValue(value, assertionMode);
    if (value.IsUnspecified() && fUseDefaults) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"@@@@MsDevmodeValueMapper::GetCurrentSettingsAndWriteToMsDevmode(): Using default value for %s "
              u"because it is unspecified. (Capabilites Validation should have prevented this!)",
              name);
      // The value is reset before the default is asked for, so the next test judges the default
      // alone.
      value = ValueId(VAL_UNSPECIFIED_VALUE);
      option.GetDefaultValue(value, assertionMode);
      // Orientation is the one feature with a last resort: with neither a value nor a default,
      // portrait (5010) is written, and the continue passes over the support test below.
      if (value.IsUnspecified() && row.dwFeature == FEAT_MS_ORIENTATION) {
        SetMsOptionFeatureValue(FEAT_MS_ORIENTATION, VAL_PORTRAIT);
        continue;
      }
    }
    // Support is asked of the data model's services here, while the saved-settings path asks the
    // access object.
    if (featureServices.IsFeatureSupported(SettingOf(row), true))
      SetMsOptionFeatureValue(row.dwFeature, static_cast<DWORD>(value.GetValueEnum()));
  }

  // Support for feature 201 switches the whole tray step off, and the devmode then keeps the bin
  // it has.
  if (dwMode != 2 && !featureServices.IsFeatureSupported(SettingIdentifier(FEAT_TRAY_NOT_IN_DEVMODE), true)) {
    ValueId tray(VAL_UNSPECIFIED_VALUE);
    current.GetOptionFeatureFromContext(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SOURCE)).GetValue(tray,
                                                                                                      assertionMode);
    DWORD dwInputTrayId = DMBIN_FORMSOURCE;
    if (!IsAutomaticTray(tray.GetValueEnum())) {
      dwInputTrayId = featureServices.GetMediaHandlerRef().GetMsTrayId(tray, false);
      // A zero id means that the media handler has no bin for the tray. For example, an id of 260
      // is written as it is, while 0 raises the assertion and falls back to 15, so 0 never reaches
      // dmDefaultSource from here.
      if (!Q_ASSERT(dwInputTrayId,
                    u"MsdevmodeValueMapper::GetCurrentSettingsAndWriteToMsDevmode(): MediaHandler returned zero for "
                    u"the MsTrayID for input tray, %s (%u as an int).  This typically occurs when the QCAP contains "
                    u"an input tray that is not defined in the GPD file.",
                    tray.GetValueName(), tray.GetValueEnum()))
        dwInputTrayId = DMBIN_FORMSOURCE;
    }
    SetMsIntegerFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, dwInputTrayId);
    Q_TRACE(DebugMessageCategory::INFO, u"Setting devmode from DataModel: dmDefaultSource=%u, (ValueEnum='%s')",
            dwInputTrayId, tray.GetValueName());
  }

  // Both sides must know the feature: the driver needs a row that applies to it, and the data
  // model must support feature 311. The two number their values differently, hence the translation
  // below.
  if (dwMode != 1 && FindApplicableRow(FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE) != nullptr &&
      featureServices.IsFeatureSupported(SettingIdentifier(FEAT_EDGE_TO_EDGE), true)) {
    ValueId edge(VAL_UNSPECIFIED_VALUE);
    current.GetOptionFeature(FeatureId(FEAT_EDGE_TO_EDGE)).GetValue(edge, assertionMode);
    // Only 8011 turns edge to edge on. Every other value, an unspecified one included, is written
    // as off (5260), unlike in the saved-settings path, where an absent value writes nothing.
    SetMsOptionFeatureValue(FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE,
                            edge.GetValueEnum() == VAL_FEATURE_311_ON ? VAL_EDGE_TO_EDGE_ON : VAL_EDGE_TO_EDGE_OFF);
  }

  if (dwMode != 2) {
    ValueId sides(VAL_UNSPECIFIED_VALUE);
    featureServices.GetOptionFeature(SettingIdentifier(FEAT_SIDES)).GetValue(sides, assertionMode);
    // Unspecified sides leave the devmode's duplex setting untouched.
    if (!sides.IsUnspecified())
      SetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED, static_cast<DWORD>(sides.GetValueEnum()));
  }

  // Paper comes last and goes through its own routine, because it covers several devmode fields
  // and not one feature value.
  if (dwMode == 0 || dwMode == 1) WritePaperFromDataModel(featureServices);
}

// --- Saved settings into the devmode

void MsDevmodeValueMapper::GetCurrentSettingsFromSavedSettingsAttributeBytesAndWriteToMsDevmode(
    AttributeBytesReader& reader, DWORD dwMode) {
  // The work sits in a lambda so that one try block covers all of it, and so that the early return
  // for mode 2 leaves only the lambda.
  auto write = [&] {
    const AttributeBytesIndexedList& saved = reader.GetAttributeBytesIndexedList();
    for (const MsFeatureRow& row : m_rMsDevmode.GetVectorOfFeatures()) {
      if (!row.fExported || !IsRowInMode(row, dwMode)) continue;
      const auto feature = static_cast<AttributeBytesFeatureId>(row.dwFeature);
      if (row.bKind != 0) {
        Q_ASSERT(row.bKind == 0,
                 u"GetCurrentSettingsAndWriteToMsDevmode(): Current Setting for Unknown features is not yet "
                 u"implemented! Feature: %s, (%u as an int)",
                 m_rMsDevmode.GetMsFeatureName(row.dwFeature), row.dwFeature);
        continue;
      }
      if (IsIntegerRow(row)) {
        // Only a number the saved settings hold: an absent copies or scale
        // would otherwise reach the devmode as 0.
        bool fSaved = false;
        const LONG value = saved.GetIntegerValue(feature, &fSaved);
        if (fSaved) SetMsIntegerFeatureValue(row.dwFeature, static_cast<DWORD>(value));
      } else {
        const LONG value = saved.GetOptionValue(feature);
        // An option that is absent from the saved settings reads as unspecified and is skipped, so
        // the devmode keeps its own value for it.
        if (value != VAL_UNSPECIFIED_VALUE && m_rMsDevmode.IsMsFeatureSupported(row.dwFeature))
          SetMsOptionFeatureValue(row.dwFeature, static_cast<DWORD>(value));
      }
    }

    if (dwMode != 2) {
      AttributeBytesIndexedList mediaCol;
      // The tray is written only when the saved settings hold no value for feature 201 and do hold
      // a media collection. Otherwise the devmode's bin stays.
      if (saved.GetOptionValue(FEAT_TRAY_NOT_IN_DEVMODE) == VAL_UNSPECIFIED_VALUE &&
          saved.GetCollection(FEAT_MEDIA_COL, mediaCol)) {
        const LONG tray = mediaCol.GetOptionValue(FEAT_MEDIA_SOURCE);
        DWORD dwInputTrayId = DMBIN_FORMSOURCE;
        // A specific tray needs the services to find its bin. Without them the assertion fails and
        // the bin stays at 15.
        if (!IsAutomaticTray(tray) && Q_ASSERT(m_pApplicationFeatureServices)) {
          dwInputTrayId = m_pApplicationFeatureServices->GetMsTrayId(ValueId(tray), false);
          if (!Q_ASSERT(dwInputTrayId,
                        u"MsdevmodeValueMapper::GetCurrentSettingsAndWriteToMsDevmode(): MediaHandler returned zero "
                        u"for the MsTrayID for input tray, (%u as an int). This typically occurs when the QCAP "
                        u"contains an input tray that is not defined in the GPD file.",
                        static_cast<unsigned>(tray)))
            dwInputTrayId = DMBIN_FORMSOURCE;
        }
        SetMsIntegerFeatureValue(FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, dwInputTrayId);
      }
    }

    if (dwMode != 1) {
      if (FindApplicableRow(FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE) != nullptr &&
          m_rMsDevmode.IsMsFeatureSupported(FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE)) {
        const LONG edge = saved.GetOptionValue(FEAT_EDGE_TO_EDGE);
        // Only the two known values are translated: 8011 becomes 5261 and 8010 becomes 5260.
        // Anything else leaves the devmode's setting alone.
        if (edge == VAL_FEATURE_311_ON)
          SetMsOptionFeatureValue(FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, VAL_EDGE_TO_EDGE_ON);
        else if (edge == VAL_FEATURE_311_OFF)
          SetMsOptionFeatureValue(FEAT_MS_INTERNAL_UNI_EDGE_TO_EDGE, VAL_EDGE_TO_EDGE_OFF);
      }
      // Mode 2 is done once edge to edge is written. The sides below are for the other modes, just
      // as the data-model path leaves them out for mode 2.
      if (dwMode == 2) return;
    }

    const LONG sides = saved.GetOptionValue(FEAT_SIDES);
    if (sides != VAL_UNSPECIFIED_VALUE)
      SetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED, static_cast<DWORD>(sides));
  };
  // What was written before a failure stays in the devmode.
  try {
    write();
  } catch (const std::exception& exception) {
    // The failure is displayed and not passed on. As the method returns nothing, the caller cannot
    // tell a partly written devmode from a complete one.
    QelvoException::DisplayExceptionMessage(
        nullptr, exception, __FILE__, __LINE__, __PRETTY_FUNCTION__,
        CQString(u"Exception thrown while trying to write AttributeBytes data to Public Devmode."));
  }
}
