// The Interlocked family: atomic operations on plain LONG (and 64-bit and
// pointer) variables, as COM reference counts and lazily-set globals use
// them. Each is a sequentially consistent std::atomic_ref operation; every
// one answers what Windows answers (the new value for Increment/Decrement,
// the previous value for Exchange, ExchangeAdd and CompareExchange).
#pragma once

#include <atomic>

#include "platform/WinTypes.h"

namespace platform::interlocked_detail {
template <typename T>
std::atomic_ref<T> Ref(T volatile* target) {
  return std::atomic_ref<T>(const_cast<T&>(*target));
}
}  // namespace platform::interlocked_detail

inline LONG InterlockedIncrement(LONG volatile* addend) {
  return platform::interlocked_detail::Ref(addend).fetch_add(1) + 1;
}
inline LONG InterlockedDecrement(LONG volatile* addend) {
  return platform::interlocked_detail::Ref(addend).fetch_sub(1) - 1;
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return platform::interlocked_detail::Ref(target).exchange(value);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return platform::interlocked_detail::Ref(addend).fetch_add(value);
}
// Stores exchange when *destination equals comparand; answers the value
// found.
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  platform::interlocked_detail::Ref(destination).compare_exchange_strong(comparand, exchange);
  return comparand;
}

inline LONGLONG InterlockedIncrement64(LONGLONG volatile* addend) {
  return platform::interlocked_detail::Ref(addend).fetch_add(1) + 1;
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* addend) {
  return platform::interlocked_detail::Ref(addend).fetch_sub(1) - 1;
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value) {
  return platform::interlocked_detail::Ref(target).exchange(value);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* destination, LONGLONG exchange, LONGLONG comparand) {
  platform::interlocked_detail::Ref(destination).compare_exchange_strong(comparand, exchange);
  return comparand;
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return platform::interlocked_detail::Ref(target).exchange(value);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand) {
  platform::interlocked_detail::Ref(destination).compare_exchange_strong(comparand, exchange);
  return comparand;
}
