// QpifBuildContext: what the job ticket's builder (RenBase::GenerateQpif)
// hands its field groups. The builder fills it phase by phase; each group
// reads what the phases before it left and writes the job's settings in the
// rendering data model. Values that a later group finds and an earlier one
// needs on a second pass (the job type) also travel here.
//
// The context lives on the builder's stack for one call; the references and
// pointers it holds are the builder's arguments and objects of the
// rendering data model, valid for that call only. Secret fields (the
// accounting answers' protected values) are the builder's to wipe.
#pragma once

#include <optional>

#include "complugins/accounting/JobOwnerAttributes.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ListOfFeaturesRef.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class DataModelManager;
class DeviceSettingsManager;
class FeatureServices;
class LanFaxVerticalFeature;
class MsDevmodeValueMapper;
class ProductData;
class QDevmode;
class QOemPdev;
class RenBase;

struct QpifBuildContext {
  // The builder's arguments, in their order.
  RenBase& renBase;
  HANDLE hPrinter = nullptr;
  DEVMODEW* pDevmode = nullptr;  // the job's public devmode; may be null
  QOemPdev& pdev;
  QDevmode& devmode;  // the job's private devmode bag
  ByteBuffer& ticket;
  ULONGLONG ullPdlType = 0;     // the PDEV's PDL capability mask (0x200 PostScript)
  ULONGLONG ullColorBits = 0;   // the printer's colour capability, 0x800 or 0x1000
  ProductData* pProductData = nullptr;
  ApplicationFeatureServicesBase* pServices = nullptr;  // may be null
  LanFaxVerticalFeature* pLanFax = nullptr;             // may be null

  // The rendering data model (from the validation's wrapper).
  FeatureServices& featureServices;
  // The job's current settings (FeatureServices::GetFeatures), taken before
  // the job, user and accounting groups.
  ListOfFeaturesRef jobSettings;
  MsDevmodeValueMapper* pValueMapper = nullptr;
  DataModelManager* pDataModelManager = nullptr;

  // The printer's device settings and their collection 926 of installed
  // options (empty when the settings hold none).
  DeviceSettingsManager* pDeviceSettings = nullptr;
  AttributeBytesIndexedList deviceCollection926;

  CQString productId;     // ProductData::GetPrinterProductUniqueId
  CQString documentName;  // item 7, the name the StartDoc hook stored

  // The accounting answers: the workflow library's accounting type (code 11)
  // and whether it gave one, then GetJobOwnerAttributes' outputs and result.
  DWORD dwWorkflowAccountingType = 0;
  bool fWorkflowAccountingTypeGiven = false;
  JobOwnerAttributes ownerAttributes;
  bool fOwnerAttributesApply = false;

  // The job's user name (RenBase::GetJobUserName) and whether the printer
  // uses principal names (device setting 1163).
  CQString userName;
  bool fPrincipalNames = false;

  // Devmode strings and booleans the groups read.
  CQString devmodeString78;
  CQString devmodeString1015;
  bool fDevmodeString1015Found = false;
  CQString devmodeString82;
  CQString devmodeString83;
  CQString devmodeString1014;
  bool fDevmodeString1014Found = false;
  bool fDevmodeBoolean438 = false;
  bool fDevmodeBoolean439 = false;
  bool fDevmodeBoolean440 = false;

  // Handed from later groups to earlier ones and to the form choice.
  // The job type (feature 36) read at the copies group; 5001 until read.
  DWORD dwJobType = 5001;
  // The page's effective orientation (5010 portrait, 5011 landscape) and
  // whether the sheet is fed short edge first, worked out by the
  // orientation and feed group; the finishing positions use both.
  int effectiveOrientation = 5010;
  bool fShortEdgeFeed = false;
};
