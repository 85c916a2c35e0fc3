// The printer's application feature services that one plug-in object
// shares between every thread that calls it: made by the first request,
// then reused, or bound again in place to the request's inputs. The
// services are made and rebound under a lock, so two threads never build
// or rebind them at once; the owner-thread rule stays: on the owner thread
// the services are reused while the devmode and printer are the same, and a
// request from another thread makes that thread the owner and always
// rebinds them.
#pragma once

#include <memory>
#include <mutex>

#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServices;
class ProductData;
class ProductStringLoader;

class SharedFeatureServices {
 public:
  SharedFeatureServices();
  ~SharedFeatureServices();
  SharedFeatureServices(const SharedFeatureServices&) = delete;
  SharedFeatureServices& operator=(const SharedFeatureServices&) = delete;

  // The services for the inputs; dwOwnerThreadId is the plug-in object's
  // owner thread, which a request from another thread replaces.
  ApplicationFeatureServices* Get(ProductData* pProductData, ProductStringLoader* pStringLoader, DEVMODEW* pDevmode,
                                  HANDLE hPrinter, DWORD& dwOwnerThreadId);

 private:
  std::mutex m_lock;
  std::unique_ptr<ApplicationFeatureServices> m_apoServices;
};
