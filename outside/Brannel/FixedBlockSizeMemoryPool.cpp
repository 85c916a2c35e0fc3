/*
 * Hands out equal-sized blocks from chunks, each block preceded by a header that leads
 * ReturnToPool back to the right pool. The owning thread uses m_localFree without a lock; other
 * threads put blocks on m_remoteFree under m_lock. The count of outstanding blocks and
 * m_ownerAlive together decide who deletes the pool: Retire at thread end, or the return of the
 * last block after that.
 */
#include "outside/Brannel/FixedBlockSizeMemoryPool.h"

#include <new>

// Every block starts with a header naming its pool (null for a heap block)
// and, while free, linking it into a free list.
struct FixedBlockSizeMemoryPool::BlockHeader {
  FixedBlockSizeMemoryPool* owner;
  BlockHeader* next;
};

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);

// With an alignment of 16, 24 becomes (24 + 15) / 16 * 16 = 32.
constexpr std::size_t RoundUp(std::size_t value) { return (value + kAlignment - 1) / kAlignment * kAlignment; }

// The pool of the calling thread, cleared when the thread retires it.
thread_local FixedBlockSizeMemoryPool* t_currentPool = nullptr;
// Needed besides the null pointer, which also means "not made yet": without it, an allocation late
// in thread exit would make a new pool.
thread_local bool t_poolRetired = false;

class ThreadPoolHolder {
 public:
  ~ThreadPoolHolder() {
    t_poolRetired = true;
    FixedBlockSizeMemoryPool* pool = t_currentPool;
    // Cleared before Retire, so that later returns on this thread take the locked path, which can
    // delete the pool.
    t_currentPool = nullptr;
    if (pool != nullptr) pool->Retire();
  }
};

}  // namespace

// A blocksPerChunk of 0 counts as 1, since an empty chunk would leave AllocateFromPool without a
// block to take.
FixedBlockSizeMemoryPool::FixedBlockSizeMemoryPool(std::size_t blockSize, std::size_t blocksPerChunk)
    : m_blockSize(RoundUp(blockSize)), m_blocksPerChunk(blocksPerChunk == 0 ? 1 : blocksPerChunk) {}

FixedBlockSizeMemoryPool::~FixedBlockSizeMemoryPool() = default;

void FixedBlockSizeMemoryPool::AddChunk() {
  std::size_t stride = RoundUp(sizeof(BlockHeader)) + m_blockSize;
  auto chunk = std::make_unique<unsigned char[]>(stride * m_blocksPerChunk);
  for (std::size_t i = 0; i < m_blocksPerChunk; ++i) {
    auto* header = reinterpret_cast<BlockHeader*>(chunk.get() + i * stride);
    header->owner = this;
    header->next = m_localFree;
    m_localFree = header;
  }
  m_chunks.push_back(std::move(chunk));
}

FixedBlockSizeMemoryPool::BlockHeader* FixedBlockSizeMemoryPool::TakeRemoteBlocks() {
  std::lock_guard<std::mutex> guard(m_lock);
  BlockHeader* list = m_remoteFree;
  m_remoteFree = nullptr;
  return list;
}

void* FixedBlockSizeMemoryPool::AllocateFromPool() {
  // The whole remote list is taken under one lock, and a chunk is added only if that list was
  // empty too.
  if (m_localFree == nullptr) m_localFree = TakeRemoteBlocks();
  if (m_localFree == nullptr) AddChunk();
  BlockHeader* header = m_localFree;
  m_localFree = header->next;
  header->next = nullptr;
  m_outstanding.fetch_add(1);
  return reinterpret_cast<unsigned char*>(header) + RoundUp(sizeof(BlockHeader));
}

void* FixedBlockSizeMemoryPool::AllocateUnpooled(std::size_t blockSize) {
  auto* memory = static_cast<unsigned char*>(::operator new(RoundUp(sizeof(BlockHeader)) + RoundUp(blockSize)));
  auto* header = reinterpret_cast<BlockHeader*>(memory);
  header->owner = nullptr;
  header->next = nullptr;
  return memory + RoundUp(sizeof(BlockHeader));
}

void FixedBlockSizeMemoryPool::ReturnToPool(void* block) {
  if (block == nullptr) return;
  // Steps back over the same rounded header size that both allocating methods added, so only their
  // pointers may come here.
  auto* header = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - RoundUp(sizeof(BlockHeader)));
  FixedBlockSizeMemoryPool* pool = header->owner;
  if (pool == nullptr) {
    ::operator delete(header);
  } else if (pool == t_currentPool) {
    pool->ReturnFromOwner(header);
  } else {
    pool->ReturnFromElsewhere(header);
  }
}

void FixedBlockSizeMemoryPool::ReturnFromOwner(BlockHeader* header) {
  header->next = m_localFree;
  m_localFree = header;
  // No check for a retired pool is needed, as this path is reached only while the pool is still
  // its thread's current one.
  m_outstanding.fetch_sub(1);
}

void FixedBlockSizeMemoryPool::ReturnFromElsewhere(BlockHeader* header) {
  bool lastOfRetiredPool = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    header->next = m_remoteFree;
    m_remoteFree = header;
    // fetch_sub answers the count before the decrement, so 1 means this was the last block.
    // Deciding under m_lock, as Retire does, lets only one side find the pool both retired and
    // unused.
    lastOfRetiredPool = m_outstanding.fetch_sub(1) == 1 && !m_ownerAlive;
  }
  // The delete waits until the guard has released m_lock, which is part of the object.
  if (lastOfRetiredPool) delete this;
}

void FixedBlockSizeMemoryPool::Retire() {
  bool unused = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ownerAlive = false;
    unused = m_outstanding.load() == 0;
  }
  if (unused) delete this;
}

FixedBlockSizeMemoryPool* UtilitiesDllPerThreadStorage::GetSharedPtrMemoryPool() {
  if (t_poolRetired) return nullptr;
  if (t_currentPool == nullptr) {
    // Constructed when a thread first gets here, so its destructor retires the pool at thread end.
    thread_local ThreadPoolHolder holder;
    t_currentPool = new FixedBlockSizeMemoryPool(SHARED_PTR_BLOCK_SIZE);
  }
  return t_currentPool;
}
