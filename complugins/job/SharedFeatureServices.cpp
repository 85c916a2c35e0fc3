/*
 * Builds one ApplicationFeatureServices object on the first request and points that same object at
 * later requests, so a pointer returned earlier may start to answer for another devmode or
 * printer.
 */
#include "complugins/job/SharedFeatureServices.h"

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "platform/Threads.h"

SharedFeatureServices::SharedFeatureServices() = default;

// Defaulted here because unique_ptr needs the complete ApplicationFeatureServices type to delete
// it, and the header only declares it.
SharedFeatureServices::~SharedFeatureServices() = default;

ApplicationFeatureServices* SharedFeatureServices::Get(ProductData* pProductData, ProductStringLoader* pStringLoader,
                                                      DEVMODEW* pDevmode, HANDLE hPrinter, DWORD& dwOwnerThreadId) {
  std::lock_guard<std::mutex> guard(m_lock);
  // The first request leaves dwOwnerThreadId as it is, so a thread that is not the owner gets a
  // rebind on its second call.
  if (!m_apoServices) {
    m_apoServices = std::make_unique<ApplicationFeatureServices>(pProductData, pStringLoader, pDevmode, hPrinter);
    return m_apoServices.get();
  }
  const DWORD thread = GetCurrentThreadId();
  // The product data and string loader are not compared: a change in them alone causes no rebind.
  if (thread == dwOwnerThreadId && m_apoServices->m_pDevmode == pDevmode && m_apoServices->m_hPrinter == hPrinter) {
    return m_apoServices.get();
  }
  if (thread != dwOwnerThreadId) dwOwnerThreadId = thread;
  m_apoServices->m_pProductData = pProductData;
  m_apoServices->m_bQDevmodePending = true;
  m_apoServices->m_hPrinter = hPrinter;
  m_apoServices->m_pProductStringLoader = pStringLoader;
  m_apoServices->m_pDevmode = pDevmode;
  m_apoServices->ReinitializeServices();
  return m_apoServices.get();
}
