// QlvSharedPtr: a reference-counted pointer with shared ownership.
//
// The control record (object, how to delete it, count, whether the record
// owns the object) comes from the calling thread's fixed-block pool
// (UtilitiesDllPerThreadStorage). The count is atomic and the pool takes
// blocks back from any thread, so pointers may be copied and released on
// other threads than the one that made them. The object is deleted as the
// type it was created with, whatever pointer type releases it last.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "outside/Brannel/FixedBlockSizeMemoryPool.h"

namespace brannel {

struct QlvSharedPtrControl {
  void* object;
  void (*destroy)(void* object);
  std::atomic<std::uint32_t> count;
  bool ownsObject;
};
static_assert(sizeof(QlvSharedPtrControl) <= UtilitiesDllPerThreadStorage::SHARED_PTR_BLOCK_SIZE);

// A new control record with count 1; throws std::bad_alloc.
QlvSharedPtrControl* NewSharedPtrControl(void* object, void (*destroy)(void*), bool ownsObject);
void AddSharedPtrReference(QlvSharedPtrControl* control);
// Drops one reference; at zero deletes an owned object and frees the record.
void ReleaseSharedPtrReference(QlvSharedPtrControl* control);

}  // namespace brannel

template <typename T>
class QlvSharedPtr {
 public:
  QlvSharedPtr() = default;
  QlvSharedPtr(std::nullptr_t) {}  // NOLINT: like the standard smart pointers

  // Takes ownership of object (unless ownsObject is false: then the pointer
  // only shares the count and never deletes it). When no control record can
  // be made, an owned object is deleted and std::bad_alloc is thrown.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  explicit QlvSharedPtr(U* object, bool ownsObject = true) {
    if (object == nullptr) return;
    try {
      m_control = brannel::NewSharedPtrControl(const_cast<std::remove_cv_t<U>*>(object), &Destroy<U>, ownsObject);
    } catch (...) {
      if (ownsObject) delete object;
      throw;
    }
    m_object = object;
  }

  QlvSharedPtr(const QlvSharedPtr& other) : m_object(other.m_object), m_control(other.m_control) {
    if (m_control != nullptr) brannel::AddSharedPtrReference(m_control);
  }
  QlvSharedPtr(QlvSharedPtr&& other) noexcept : m_object(other.m_object), m_control(other.m_control) {
    other.m_object = nullptr;
    other.m_control = nullptr;
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  QlvSharedPtr(const QlvSharedPtr<U>& other)  // NOLINT: derived to base, like the standard smart pointers
      : m_object(other.m_object), m_control(other.m_control) {
    if (m_control != nullptr) brannel::AddSharedPtrReference(m_control);
  }

  ~QlvSharedPtr() { reset(); }

  QlvSharedPtr& operator=(QlvSharedPtr other) noexcept {
    swap(other);
    return *this;
  }

  void reset() {
    brannel::QlvSharedPtrControl* control = m_control;
    m_object = nullptr;
    m_control = nullptr;
    if (control != nullptr) brannel::ReleaseSharedPtrReference(control);
  }
  template <typename U>
  void reset(U* object) {
    QlvSharedPtr(object).swap(*this);
  }

  void swap(QlvSharedPtr& other) noexcept {
    std::swap(m_object, other.m_object);
    std::swap(m_control, other.m_control);
  }

  T* get() const { return m_object; }
  T& operator*() const { return *m_object; }
  T* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  std::uint32_t use_count() const { return m_control == nullptr ? 0 : m_control->count.load(); }

  friend bool operator==(const QlvSharedPtr& a, const QlvSharedPtr& b) { return a.m_object == b.m_object; }
  friend bool operator==(const QlvSharedPtr& a, std::nullptr_t) { return a.m_object == nullptr; }

 private:
  template <typename U>
  friend class QlvSharedPtr;

  template <typename U>
  static void Destroy(void* object) {
    delete static_cast<U*>(object);
  }

  T* m_object = nullptr;
  brannel::QlvSharedPtrControl* m_control = nullptr;
};
