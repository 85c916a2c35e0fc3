#include "complugins/ostrel/RenderingDataModel.h"

#include <cstring>
#include <mutex>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/ostrel/DevmodeSettingsTransfer.h"
#include "outside/Brannel/AttributeBytesNameSpacesId.h"
#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"

// The source that brings the devmode's settings into the model's current
// settings: the private list first, then the public devmode's fields, which
// the model maps to its own features.
class DevmodeSettingsSource : public DataSource {
 public:
  DevmodeSettingsSource(QDevmode& devmode, MsFeatureManager& mapper) : m_devmode(devmode), m_mapper(mapper) {}
  void IntegrateSourceData(SourceDataIntegratorInterfaces& /*integrator*/) override {}
  void UpdateCurrentSettings(FeatureServices& featureServices) override {
    ApplyDevmodeSettingsToModel(m_devmode.GetAttributeBytesIndexedListRef(
                                    PersistentAttributes::GetDataModelDocPropNameSpaceId()),
                                featureServices);
    m_mapper.SetCurrentMsPublicAndPrivateDmSettingsInDataModel(featureServices, 0);
  }

 private:
  QDevmode& m_devmode;
  MsFeatureManager& m_mapper;
};

namespace {

// The public devmode's modes for writing the model back: everything but the
// paper, which the model took from the devmode and does not change.
constexpr DWORD WRITE_BACK_ALL_BUT_PAPER = 3;
// How the manager reaches the devmode: by the private devmode's offsets.
constexpr DWORD ACCESS_MODE = 3;

// The devmode's bytes (dmSize + dmDriverExtra) when they form a whole
// devmode; empty otherwise.
ByteBuffer DevmodeBytes(const DEVMODEW* pDevmode) {
  ByteBuffer bytes;
  if (pDevmode == nullptr) return bytes;
  const DWORD cb = static_cast<DWORD>(pDevmode->dmSize) + pDevmode->dmDriverExtra;
  if (!DevmodeBuffer::HoldsDevmode(cb, pDevmode->dmSize, pDevmode->dmDriverExtra)) return bytes;
  bytes.setWithLpbyte(reinterpret_cast<const BYTE*>(pDevmode), cb);
  return bytes;
}

std::mutex g_lastLock;
RenderingDataModel* g_pLast = nullptr;

}  // namespace

RenderingDataModel* RenderingDataModel::LastLive() {
  std::lock_guard guard(g_lastLock);
  return g_pLast;
}

std::unique_ptr<RenderingDataModel> RenderingDataModel::Create(HANDLE hPrinter, DEVMODEW* pDevmode) {
  const ByteBuffer bytes = DevmodeBytes(pDevmode);
  if (bytes.isEmpty()) return nullptr;
  std::unique_ptr<RenderingDataModel> apModel(new RenderingDataModel(hPrinter, bytes));
  if (!apModel->m_devmode.IsValid() || !apModel->Build(hPrinter)) return nullptr;
  if (apModel->WriteBackIntoCopy()) std::memcpy(pDevmode, apModel->m_devmode.Devmode(), bytes.size());
  return apModel;
}

RenderingDataModel::RenderingDataModel(HANDLE hPrinter, const ByteBuffer& devmode) : m_devmode(devmode) {
  if (m_devmode.IsValid()) m_qDevmode.Initialize_impl(m_devmode.Devmode());
  m_productData.Initialize(hPrinter);
  // The workflow library object, for the questions the ticket asks it; a
  // printer whose library does not load leaves the holder uninitialised.
  InitializeWorkflowIfNotAlreadyInitialized(hPrinter);
  std::lock_guard guard(g_lastLock);
  g_pLast = this;
}

RenderingDataModel::~RenderingDataModel() {
  {
    std::lock_guard guard(g_lastLock);
    if (g_pLast == this) g_pLast = nullptr;
  }
  // The sources go before the model they are registered with.
  m_apSettingsSource.reset();
  m_apMapper.reset();
  m_apModel.reset();
}

bool RenderingDataModel::Build(HANDLE hPrinter) {
  const CQString modelFile = m_productData.GetDataFilePath();
  if (modelFile.IsEmpty()) return false;
  m_apMapper = MsFeatureManager::Create(hPrinter, m_qDevmode, ACCESS_MODE, nullptr, nullptr, true);
  if (m_apMapper == nullptr) return false;
  m_apModel = std::make_unique<DataModelManager>(1, modelFile, nullptr, nullptr, false, false);
  m_apSettingsSource = std::make_unique<DevmodeSettingsSource>(m_qDevmode, *m_apMapper);
  m_apModel->PopulateFromSourceData({m_apMapper.get(), m_apSettingsSource.get()}, true);
  return true;
}

bool RenderingDataModel::WriteBackIntoCopy() {
  FeatureServices& services = m_apModel->GetFeatureServices();
  const ByteBuffer before(reinterpret_cast<const BYTE*>(m_devmode.Devmode()),
                          static_cast<DWORD>(m_devmode.Devmode()->dmSize) + m_devmode.Devmode()->dmDriverExtra);
  m_apMapper->GetCurrentSettingsAndWriteToMsDevmode(services, WRITE_BACK_ALL_BUT_PAPER, false);
  const AttributeBytesNameSpacesId docProps = PersistentAttributes::GetDataModelDocPropNameSpaceId();
  AttributeBytesIndexedList& list = m_qDevmode.GetAttributeBytesIndexedListRef(docProps);
  if (WriteModelSettingsToDevmodeList(services, list)) {
    ByteBuffer state;
    m_qDevmode.GetItem(DEVMODE_KEY_DATAMODEL_DATA, state);
    PersistentAttributes attributes(state);
    AttributeBytesRawList raw(list.GetAttributeBytesIndexedListState());
    attributes.SetAttributeBytesListForNameSpace(docProps, raw);
    m_qDevmode.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
    // A block too small for the settled list keeps its old items.
    m_qDevmode.GenerateBinary();
  }
  const ByteBuffer after(reinterpret_cast<const BYTE*>(m_devmode.Devmode()), before.size());
  return !(after == before);
}

FeatureServices* RenderingDataModel::GetFeatureServices() {
  return m_apModel ? &m_apModel->GetFeatureServices() : nullptr;
}

DataModelManager* RenderingDataModel::GetDataModelManager() { return m_apModel.get(); }

MsDevmodeValueMapper* RenderingDataModel::GetMsDevmodeValueMapper() { return m_apMapper.get(); }

FeatureServices* RenderingDataModel::GetCapabilitySource() { return GetFeatureServices(); }
