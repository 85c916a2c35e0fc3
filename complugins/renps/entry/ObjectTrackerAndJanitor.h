// ObjectTrackerAndJanitor: the registry of one kind of live object of the
// plug-in (plug-in objects, per-PDEV states). Each start and end of tracking
// is checked: tracking a pointer twice or ending the tracking of a pointer
// that is not tracked is reported and changes nothing. When the module is
// unloaded the tracker's destructor (the janitor) disposes of every object
// the driver left alive: Dispose releases a plug-in object or deletes a
// per-PDEV state.
//
// The set is changed under the critical section given at construction (a
// separate object that outlives the tracker). Once the janitor has begun,
// starting and ending tracking do nothing, so objects it disposes of may
// stop their own tracking safely; it walks the set without the lock, at a
// time when no other thread runs plug-in code.
#pragma once

#include <set>

#include "outside/Brannel/QelvoAssert.h"
#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"

// Where the trackers' reports say they come from.
inline constexpr const char* OBJECT_TRACKER_REPORT_FILE = "Utilities\\UtilitiesDll\\ObjectTrackerAndJanitor";

template <typename T, void (*Dispose)(T*)>
class ObjectTrackerAndJanitor {
 public:
  static constexpr int MODULE_NAME_CHARACTERS = 64;

  // moduleName is cut to 63 characters; startMethod and stopMethod name the
  // two operations in reports ("ObjectTrackerAndJanitor<class
  // RenPs>::StartTrackingThisObject").
  ObjectTrackerAndJanitor(const WCHAR* moduleName, CRITICAL_SECTION& lock, const char* startMethod,
                          const char* stopMethod)
      : m_lock(lock), m_startMethod(startMethod), m_stopMethod(stopMethod) {
    int length = 0;
    for (; moduleName != nullptr && moduleName[length] != 0 && length < MODULE_NAME_CHARACTERS - 1; ++length) {
      m_szModuleName[length] = moduleName[length];
    }
    m_szModuleName[length] = 0;
  }

  ~ObjectTrackerAndJanitor() {
    m_fJanitor = true;
    // Dispose may end an object whose own destructor asks to stop tracking;
    // that does nothing now, so the set stays as it is during the walk.
    for (T* object : m_setTObjectPtrs) {
      if (object != nullptr) Dispose(object);
    }
    m_setTObjectPtrs.clear();
  }

  ObjectTrackerAndJanitor(const ObjectTrackerAndJanitor&) = delete;
  ObjectTrackerAndJanitor& operator=(const ObjectTrackerAndJanitor&) = delete;

  // Both answer the number of tracked objects after the call.
  size_t StartTrackingThisObject(T* object) {
    if (m_fJanitor) return m_setTObjectPtrs.size();
    platform::CriticalSectionLock lock(m_lock);
    const auto pairInsertResult = m_setTObjectPtrs.insert(object);
    if (!pairInsertResult.second) {
      QelvoReports::CheckAssertion(
          false, QelvoReports::AssertionForm::Assert, "(pairInsertResult.second)",
          QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT,
          QelvoReportSite{OBJECT_TRACKER_REPORT_FILE, __LINE__, m_startMethod}, [&]() {
            return QelvoReports::BuildMessage(
                u"Failed to insert this pointer, 0x%p, into the container. It must already be in there. Not "
                u"expecting to track the same pointer more than once with this class in this plug-in, %s!",
                static_cast<const void*>(object), m_szModuleName);
          });
    }
    return m_setTObjectPtrs.size();
  }

  size_t StopTrackingThisObject(T* object) {
    if (m_fJanitor) return m_setTObjectPtrs.size();
    platform::CriticalSectionLock lock(m_lock);
    const auto iterTObjectPtrToErase = m_setTObjectPtrs.find(object);
    if (iterTObjectPtrToErase == m_setTObjectPtrs.end()) {
      QelvoReports::CheckAssertion(
          false, QelvoReports::AssertionForm::Verify, "(iterTObjectPtrToErase != m_setTObjectPtrs.end())",
          QELVO_MODULE_CATEGORY | DebugMessageCategory::ASSERT,
          QelvoReportSite{OBJECT_TRACKER_REPORT_FILE, __LINE__, m_stopMethod}, [&]() {
            return QelvoReports::BuildMessage(
                u"This object, 0x%p, is being deleted as part of DisablePDEV(), but it is NOT part of our tracking "
                u"container. Did it get deleted twice! Not expecting this to happen with this class in this "
                u"plug-in, %s.",
                static_cast<const void*>(object), m_szModuleName);
          });
    } else {
      m_setTObjectPtrs.erase(iterTObjectPtrToErase);
    }
    return m_setTObjectPtrs.size();
  }

  size_t GetTrackedCount() {
    platform::CriticalSectionLock lock(m_lock);
    return m_setTObjectPtrs.size();
  }

 private:
  WCHAR m_szModuleName[MODULE_NAME_CHARACTERS] = {};
  std::set<T*> m_setTObjectPtrs;
  bool m_fJanitor = false;
  CRITICAL_SECTION& m_lock;
  const char* m_startMethod;
  const char* m_stopMethod;
};

// A critical section that is initialised when it is made and deleted when
// it ends, for locks that are objects of their own.
class TrackerCriticalSection {
 public:
  TrackerCriticalSection() { InitializeCriticalSection(&m_section); }
  ~TrackerCriticalSection() { DeleteCriticalSection(&m_section); }
  TrackerCriticalSection(const TrackerCriticalSection&) = delete;
  TrackerCriticalSection& operator=(const TrackerCriticalSection&) = delete;

  CRITICAL_SECTION& Get() { return m_section; }

 private:
  CRITICAL_SECTION m_section;
};
