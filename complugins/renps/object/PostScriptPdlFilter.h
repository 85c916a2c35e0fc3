// PostScriptPdlFilter: the output filter member of the plug-in object,
// through which the driver's WritePrinter road leads back to its owner.
// Besides the owner it keeps the state of the stream it filters (counters,
// a carry-over buffer and a working buffer of one block).
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "platform/WinTypes.h"

class RenPs;

class PostScriptPdlFilter {
 public:
  static constexpr DWORD WORKING_BUFFER_SIZE = 8192;

  PostScriptPdlFilter();
  virtual ~PostScriptPdlFilter();
  PostScriptPdlFilter(const PostScriptPdlFilter&) = delete;
  PostScriptPdlFilter& operator=(const PostScriptPdlFilter&) = delete;

  void SetOwner(RenPs* pOwner) { m_pOwner = pOwner; }
  RenPs* GetOwner() const { return m_pOwner; }

 private:
  RenPs* m_pOwner = nullptr;
  ULONGLONG m_ullStreamPosition = 0;
  ULONGLONG m_ullLastMatch = 0;
  WORD m_wState = 0;
  BYTE m_bFlags = 0;
  ULONGLONG m_ullPending = 0;
  DWORD m_dwPending = 0;
  ByteBuffer m_oCarryOver;
  DWORD m_dwBufferSize = WORKING_BUFFER_SIZE;
  ByteBuffer m_oWorkingBuffer;
  ULONGLONG m_aullReserved[3] = {};
};
