/*
 * Makes, counts and frees the control records behind QlvSharedPtr; the release that drops the last
 * reference destroys an owned object first, then its record.
 */
#include "outside/Brannel/QlvSharedPtr.h"

namespace brannel {

QlvSharedPtrControl* NewSharedPtrControl(void* object, void (*destroy)(void*), bool ownsObject) {
  FixedBlockSizeMemoryPool* pool = UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool();
  // Pooled and unpooled blocks both go back through ReturnToPool.
  void* block = pool != nullptr
                    ? pool->AllocateFromPool()
                    : FixedBlockSizeMemoryPool::AllocateUnpooled(UtilitiesDllPerThreadStorage::SHARED_PTR_BLOCK_SIZE);
  auto* control = new (block) QlvSharedPtrControl;
  control->object = object;
  control->destroy = destroy;
  control->count.store(1);
  control->ownsObject = ownsObject;
  return control;
}

void AddSharedPtrReference(QlvSharedPtrControl* control) { control->count.fetch_add(1, std::memory_order_relaxed); }

void ReleaseSharedPtrReference(QlvSharedPtrControl* control) {
  // fetch_sub answers the count before the drop, so 1 means the last reference; acq_rel makes the
  // other owners' earlier writes visible before destruction.
  if (control->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (control->ownsObject && control->object != nullptr) control->destroy(control->object);
  control->~QlvSharedPtrControl();
  FixedBlockSizeMemoryPool::ReturnToPool(control);
}

}  // namespace brannel
