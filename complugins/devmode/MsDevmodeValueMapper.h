// MsDevmodeValueMapper: a job's settings carried between the Windows devmode
// (MS features and values, reached through an MsDevmodeBase access object)
// and the data model (plain feature and value numbers).
//
// It refers to the access object, the job's QDevmode and the application
// feature services without owning any of them; MsFeatureManager, whose first
// base it is, owns them. Other subsystems call its virtual operations by
// slot, so their order is a contract (slots 0 to 14; the manager appends
// slot 15).
//
// Files: the slots and the feature rules here (MsDevmodeValueMapper.cpp);
// the paper operations in MsDevmodeValueMapperPaper.cpp.
#pragma once

#include "complugins/devmode/MsDevmodeBase.h"
#include "outside/Brannel/CQString.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class AttributeBytesReader;
class FeatureServices;
class ICapabilitiesIntegrator;
class ListOfFeaturesRef;
class MediaHandler;
class QDevmode;
class SourceDataIntegratorInterfaces;

class MsDevmodeValueMapper {
 public:
  // Data-model numbers of the mapping.
  static constexpr int VAL_PORTRAIT = 5010;
  static constexpr int VAL_COLOR = 5970;
  static constexpr int VAL_MONOCHROME = 5971;
  static constexpr int VAL_CUSTOM_MONO = 5972;
  static constexpr int VAL_EDGE_TO_EDGE_OFF = 5260;
  static constexpr int VAL_EDGE_TO_EDGE_ON = 5261;
  static constexpr int VAL_CUSTOM_HALFTONING = 7060;
  static constexpr int VAL_AUTO_TRAY = 7165;
  static constexpr int VAL_FEATURE_311_OFF = 8010;
  static constexpr int VAL_FEATURE_311_ON = 8011;
  static constexpr int FEAT_COLOR_MODE = 9;
  static constexpr int FEAT_SIDES = 46;
  static constexpr int FEAT_HALFTONING_ATTRIBUTE = 150;
  static constexpr int FEAT_MEDIA_COL = 210;
  static constexpr int FEAT_MEDIA_SOURCE = 193;
  static constexpr int FEAT_TRAY_NOT_IN_DEVMODE = 201;
  static constexpr int FEAT_DEFAULT_IS_COLOR = 247;
  static constexpr int FEAT_EDGE_TO_EDGE = 311;
  static constexpr DWORD DMBIN_FORMSOURCE = 15;

  MsDevmodeValueMapper(MsDevmodeBase& msDevmode, QDevmode& qDevmode);
  MsDevmodeValueMapper(const MsDevmodeValueMapper&) = delete;
  MsDevmodeValueMapper& operator=(const MsDevmodeValueMapper&) = delete;

  // --- Slots 0 to 14, in order
  virtual ~MsDevmodeValueMapper();
  // The feature's first table value; *pfUnknownKind (when given) tells
  // whether the feature's row is of a kind the mapper does not map.
  virtual DWORD GetMsOptionFeatureDefaultValueAsMsValue(DWORD dwFeature, bool* pfUnknownKind);
  virtual DWORD GetMsOptionFeatureDefaultValueAsValueEnum(DWORD dwFeature, bool* pfUnknownKind);
  virtual DWORD GetMsOptionFeatureDefaultValue(DWORD dwFeature, bool fAsValueEnum, bool* pfUnknownKind);
  // The feature's value; option features come translated to value numbers,
  // integer features as the devmode holds them.
  virtual DWORD GetMsOptionFeatureValue(DWORD dwFeature);
  virtual DWORD GetMsIntegerFeatureValue(DWORD dwFeature);
  // A paper size into the public devmode, then normalised
  // (MsDevmodeValueMapperPaper.cpp).
  virtual void SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeType, WORD wPaperSize, WORD wWidth,
                                                   WORD wLength, CQString formName);
  virtual void SetMsPaperSizeFeaturesCurrentValues(DWORD dwPageSizeType, WORD wPaperSize, WORD wWidth,
                                                   WORD wLength, const CQString& formName, bool fNormalize);
  // Writes a value number (translated for option features), then keeps the
  // two colour-mode features in step.
  virtual void SetMsOptionFeatureValue(DWORD dwFeature, DWORD dwValue);
  virtual void SetMsIntegerFeatureValue(DWORD dwFeature, DWORD dwValue);
  virtual void SetApplicationFeatureServices(ApplicationFeatureServicesBase* pServices);
  // Rebinds the access object, the services and the QDevmode to a devmode.
  // The services must have been set.
  virtual void Reinitialize(DEVMODEW* pDm);
  virtual void NoOperation();
  // The data model's current settings into the devmode. Modes: 0 every
  // exported feature, tray, edge to edge, sides and paper; 1 the public
  // features, tray, sides and paper; 2 the private features and edge to
  // edge; 3 everything but the paper; other modes write no feature.
  virtual void GetCurrentSettingsAndWriteToMsDevmode(FeatureServices& featureServices, DWORD dwMode,
                                                     bool fUseDefaults);
  // Saved settings (the reader's document-property list) into the devmode,
  // by the same modes; never throws.
  virtual void GetCurrentSettingsFromSavedSettingsAttributeBytesAndWriteToMsDevmode(AttributeBytesReader& reader,
                                                                                     DWORD dwMode);

  // The tray value of a Windows bin. Throws
  // ExceptionMicrosoftDevmodeValueMappingFailed without services or for a
  // bin they cannot map.
  int GetValuEnumFromMsInputBinId(DWORD dwMsBinId);
  bool IsMsFeatureSupported(DWORD dwFeature);
  // The option values of the exported features, for the data model.
  void AddMsFeatureValueCapabilities(ICapabilitiesIntegrator& integrator);
  // The defaults of the exported features, the colour default by feature
  // 247, and the devmode's paper.
  void SetMsFeatureDefaults(SourceDataIntegratorInterfaces& interfaces);
  // The devmode into the data model's current settings; mode 1 takes only
  // orientation, scale and resolution (and the paper).
  void SetMsFeatureCurrentSettings(FeatureServices& featureServices, DWORD dwMode);
  void SetInputTrayFromMsDefaultSource(FeatureServices& featureServices);
  void SyncLinkedColorModeFeature(DWORD dwFeature, DWORD dwValue);

  // Paper (MsDevmodeValueMapperPaper.cpp): the devmode's paper fields made
  // valid, and the devmode's paper chosen in a settings list.
  DWORD NormalizeDevmodePaperSize();
  void ApplyPaperSettings(const ListOfFeaturesRef& settings, MediaHandler& mediaHandler);
  // Sets dmDefaultSource to the automatic bin when the services do not
  // offer the devmode's bin.
  void NormalizeAndMakeDevmodeInputBinValid();

  MsDevmodeBase& GetMsDevmode() const { return m_rMsDevmode; }
  ApplicationFeatureServicesBase* GetApplicationFeatureServices() const { return m_pApplicationFeatureServices; }

 protected:
  // The data model's page size back into the devmode (modes 0 and 1).
  void WritePaperFromDataModel(FeatureServices& featureServices);
  // Writes through slot 8 or 9 by the feature's kind.
  void WriteFeature(const MsFeatureRow& row, DWORD dwValue);
  // The first vector row of the feature when it applies to this driver.
  const MsFeatureRow* FindApplicableRow(DWORD dwFeature) const;

  MsDevmodeBase& m_rMsDevmode;
  QDevmode& m_rQDevmode;
  ApplicationFeatureServicesBase* m_pApplicationFeatureServices = nullptr;
};
