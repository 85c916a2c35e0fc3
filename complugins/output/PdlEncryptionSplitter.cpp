/*
 * Decides, buffer by buffer, how many of the caller's held bytes go out in the clear and how many
 * go to the cipher. Plan moves only the search offset; the phase waits for the caller's EnterBody
 * or Commit, so a plan that could not be carried out does not advance the stream. A buffer that
 * ends the header is planned on into the body in the same call, so one plan can hold clear,
 * encrypted and again clear bytes.
 */
#include "complugins/output/PdlEncryptionSplitter.h"

#include <algorithm>
#include <cstring>

PdlEncryptionSplitter::PdlEncryptionSplitter()
    : m_oHeaderMatch(std::string_view(HEADER_LINE, HEADER_LINE_SIZE)),
      m_oLineEndMatch(std::string_view("\n", 1)),
      m_oUelMatch(UEL, UEL_SIZE) {}

DWORD PdlEncryptionSplitter::UelPrefixTail(const BYTE* bytes, DWORD count) {
  // The longest tail is tried first, so bytes ending in ESC, "%", "-" answer 3. Eight is enough,
  // since PlanBody asks only after no whole UEL was found.
  for (DWORD length = std::min<DWORD>(count, UEL_SIZE - 1); length > 0; --length) {
    if (std::memcmp(bytes + count - length, UEL, length) == 0) return length;
  }
  return 0;
}

PdlSplitPlan PdlEncryptionSplitter::Plan(const BYTE* held, DWORD count, bool fEndOfJob) {
  PdlSplitPlan plan;
  plan.next = m_ePhase;
  switch (m_ePhase) {
    case PdlStreamPhase::Failed:
      return plan;
    case PdlStreamPhase::AfterBody:
      plan.clearTail = count;
      return plan;
    case PdlStreamPhase::Body:
      return PlanBody(held, 0, count, fEndOfJob, plan);
    case PdlStreamPhase::Header:
      break;
  }
  const LONG length = static_cast<LONG>(count);
  const LONG match = m_oHeaderMatch.Search(held, length, std::min(m_lSearchOffset, length));
  if (match < 0) {
    // A line split across buffers is found next time from here.
    m_lSearchOffset = std::max<LONG>(0, length - static_cast<LONG>(HEADER_LINE_SIZE));
  } else {
    const LONG lineEnd = m_oLineEndMatch.Search(held, length, match);
    if (lineEnd >= 0) {
      plan.clearHead = static_cast<DWORD>(lineEnd) + 1;
      plan.next = PdlStreamPhase::Body;
      return PlanBody(held, plan.clearHead, count, fEndOfJob, plan);
    }
    // The next call finds the match again at once and goes on looking for its line end.
    m_lSearchOffset = match;
  }
  // Still no header line end.
  if (count > HEADER_CAP || (fEndOfJob && count > 0)) {
    // No count is set, so this plan consumes nothing and the header bytes stay held.
    plan.fHeaderFailed = true;
    plan.next = PdlStreamPhase::Failed;
  }
  return plan;
}

PdlSplitPlan PdlEncryptionSplitter::PlanBody(const BYTE* held, DWORD from, DWORD count, bool fEndOfJob,
                                             PdlSplitPlan plan) const {
  const BYTE* body = held + from;
  const DWORD bodyCount = count - from;
  const LONG uel = m_oUelMatch.Search(body, static_cast<LONG>(bodyCount), 0);
  if (uel >= 0) {
    // With a UEL at offset 100 of 150 body bytes, 100 go to the cipher and 50, beginning with the
    // UEL, stay clear.
    plan.encryptCount = static_cast<DWORD>(uel);
    plan.fFinal = true;
    plan.clearTail = bodyCount - plan.encryptCount;
    plan.next = PdlStreamPhase::AfterBody;
  } else if (fEndOfJob) {
    plan.encryptCount = bodyCount;
    // fFinal is set even when no body bytes are left, so that the cipher stream still gets its
    // end.
    plan.fFinal = true;
    plan.next = PdlStreamPhase::AfterBody;
  } else {
    plan.encryptCount = bodyCount - UelPrefixTail(body, bodyCount);
  }
  return plan;
}

void PdlEncryptionSplitter::EnterBody() {
  m_ePhase = PdlStreamPhase::Body;
  m_lSearchOffset = 0;
}

void PdlEncryptionSplitter::Commit(const PdlSplitPlan& plan) {
  if (plan.next != m_ePhase && plan.next == PdlStreamPhase::Body) m_lSearchOffset = 0;
  m_ePhase = plan.next;
}

void PdlEncryptionSplitter::StartNewJob() {
  m_ePhase = PdlStreamPhase::Header;
  m_lSearchOffset = 0;
}

void PdlEncryptionSplitter::CarryFrom(const PdlEncryptionSplitter& other) {
  m_ePhase = other.m_ePhase;
  m_lSearchOffset = other.m_lSearchOffset;
}
