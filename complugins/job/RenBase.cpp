#include "complugins/job/RenBase.h"

#include "platform/HandleTable.h"
#include "platform/Modules.h"
#include "platform/Threads.h"

RenBase::RenBase() : m_dwOwnerThreadId(GetCurrentThreadId()) {}

RenBase::~RenBase() {
  // The redirect file is closed, not deleted: its owner may still need it.
  if (m_hRedirectFile != nullptr && m_hRedirectFile != INVALID_HANDLE_VALUE) CloseHandle(m_hRedirectFile);
  m_hRedirectFile = nullptr;
  // The data-model object belongs to the user-interface library: it goes
  // before the library is freed.
  if (m_hQelvoUI != nullptr) {
    delete m_apWorkflowWrapperWithRenderingDataModel;
    m_apWorkflowWrapperWithRenderingDataModel = nullptr;
    FreeLibrary(m_hQelvoUI);
    m_hQelvoUI = nullptr;
  }
}

ApplicationFeatureServicesBase* RenBase::GetApplicationFeatureServices() { return nullptr; }
