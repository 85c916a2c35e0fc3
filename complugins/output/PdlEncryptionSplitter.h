// PdlEncryptionSplitter: where the clear and the encrypted bytes of an
// encrypted job stream lie, decided as the stream arrives in buffers.
//
// The stream: the PJL job header in the clear up to and with the line end
// after "@PJL ENTER LANGUAGE"; then the body, encrypted as one cipher
// stream; then, from the closing UEL (ESC "%-12345X") on, everything in the
// clear. The splitter holds no bytes itself: the caller keeps the bytes
// not yet written (the held bytes) and the splitter says what to do with
// their front. It neither locks nor writes; PDLEncryption does that.
//
// Held bytes stay bounded: in the header, at most HEADER_CAP bytes wait for
// the header's line end (a real header and job ticket are far smaller);
// in the body, only a tail that could begin a UEL (at most 8 bytes) waits
// for the next buffer, so that a UEL split across buffers is never
// encrypted.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/HorspoolMatch.h"
#include "platform/WinTypes.h"

enum class PdlStreamPhase : BYTE {
  Header,     // the header's line end has not passed yet
  Body,       // bytes go to the cipher until the closing UEL
  AfterBody,  // the closing UEL has passed: everything in the clear
  Failed,     // the stream cannot be completed safely: nothing more leaves
};

// What to do with the front of the held bytes, in this order: clearHead
// bytes in the clear, then encryptCount bytes to the cipher (ending the
// cipher stream when fFinal), then clearTail bytes in the clear.
struct PdlSplitPlan {
  DWORD clearHead = 0;
  DWORD encryptCount = 0;
  bool fFinal = false;
  DWORD clearTail = 0;
  // The phase once the plan is carried out.
  PdlStreamPhase next = PdlStreamPhase::Header;
  // The header's held bytes passed HEADER_CAP without its line end, or the
  // job ended without one: the stream fails.
  bool fHeaderFailed = false;
  DWORD Consumed() const { return clearHead + encryptCount + clearTail; }
};

class PdlEncryptionSplitter {
 public:
  static constexpr char HEADER_LINE[] = "@PJL ENTER LANGUAGE";
  static constexpr DWORD HEADER_LINE_SIZE = 19;
  static constexpr BYTE UEL[] = {0x1B, '%', '-', '1', '2', '3', '4', '5', 'X'};
  static constexpr DWORD UEL_SIZE = 9;
  // Most bytes held while the header's line end is awaited (4 MiB).
  static constexpr DWORD HEADER_CAP = 4u << 20;

  PdlEncryptionSplitter();

  PdlStreamPhase Phase() const { return m_ePhase; }
  LONG SearchOffset() const { return m_lSearchOffset; }

  // The plan for the held bytes in the current phase. fEndOfJob: no more
  // bytes will come, so nothing may stay held (the cipher stream ends,
  // a header without its line end fails). Updates the search offset; the
  // phase changes only with Commit.
  PdlSplitPlan Plan(const BYTE* held, DWORD count, bool fEndOfJob);
  // The header part of a plan was carried out: the body phase begins.
  void EnterBody();
  // The whole plan was carried out.
  void Commit(const PdlSplitPlan& plan);
  // The stream fails: nothing more leaves.
  void Fail() { m_ePhase = PdlStreamPhase::Failed; }
  // A new job on the same state starts with its header again.
  void StartNewJob();

  // The state that ResetPDEV carries: phase and search offset.
  void CarryFrom(const PdlEncryptionSplitter& other);

  // How many bytes at the end of bytes[0, count) could begin a UEL (0 to 8).
  static DWORD UelPrefixTail(const BYTE* bytes, DWORD count);

 private:
  PdlSplitPlan PlanBody(const BYTE* held, DWORD from, DWORD count, bool fEndOfJob, PdlSplitPlan plan) const;

  PdlStreamPhase m_ePhase = PdlStreamPhase::Header;
  LONG m_lSearchOffset = 0;
  HorspoolMatch m_oHeaderMatch;
  HorspoolMatch m_oLineEndMatch;
  HorspoolMatch m_oUelMatch;
};
