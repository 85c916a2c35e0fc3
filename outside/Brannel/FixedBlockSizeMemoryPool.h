// FixedBlockSizeMemoryPool: a pool of equal-sized blocks that belongs to one
// thread, and UtilitiesDllPerThreadStorage, which gives each thread its own
// pool for the control records of QlvSharedPtr.
//
// The owning thread allocates and returns blocks without locking. A block may
// be returned from any thread: a block returned on another thread goes onto
// the pool's remote list under the pool's lock, and the owner takes those
// blocks back on its next allocation. When the owning thread ends, its pool
// lives on until the last of its blocks has come back.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class FixedBlockSizeMemoryPool {
 public:
  explicit FixedBlockSizeMemoryPool(std::size_t blockSize, std::size_t blocksPerChunk = 128);
  ~FixedBlockSizeMemoryPool();
  FixedBlockSizeMemoryPool(const FixedBlockSizeMemoryPool&) = delete;
  FixedBlockSizeMemoryPool& operator=(const FixedBlockSizeMemoryPool&) = delete;

  // A block of the pool's size, aligned for any object; only the owning
  // thread may allocate. Throws std::bad_alloc.
  void* AllocateFromPool();
  // Gives a block back to the pool that made it, from any thread.
  static void ReturnToPool(void* block);

  // A block from the heap, for a thread whose pool has already been retired
  // (thread end); ReturnToPool frees it.
  static void* AllocateUnpooled(std::size_t blockSize);

  // Called once when the owning thread ends; the pool deletes itself now or
  // when its last block comes back.
  void Retire();

 private:
  struct BlockHeader;

  BlockHeader* TakeRemoteBlocks();
  void AddChunk();
  void ReturnFromOwner(BlockHeader* header);
  void ReturnFromElsewhere(BlockHeader* header);

  const std::size_t m_blockSize;
  const std::size_t m_blocksPerChunk;
  std::vector<std::unique_ptr<unsigned char[]>> m_chunks;
  BlockHeader* m_localFree = nullptr;
  std::atomic<std::size_t> m_outstanding{0};

  std::mutex m_lock;
  BlockHeader* m_remoteFree = nullptr;  // guarded by m_lock
  bool m_ownerAlive = true;             // guarded by m_lock
};

class UtilitiesDllPerThreadStorage {
 public:
  // The block size of the shared-pointer pool.
  static constexpr std::size_t SHARED_PTR_BLOCK_SIZE = 24;

  // The calling thread's pool of shared-pointer control records, or null
  // once the thread's storage has been torn down at thread end.
  static FixedBlockSizeMemoryPool* GetSharedPtrMemoryPool();
};
