#include "complugins/ticket/SecretBuffers.h"

namespace qpif {

namespace {

// Zeros written through a volatile pointer, so that the writes to memory
// about to be freed are not left out.
template <typename Unit>
void Zero(Unit* units, std::size_t count) {
  volatile Unit* p = units;
  for (std::size_t i = 0; i < count; ++i) p[i] = 0;
}

}  // namespace

void WipeSecret(CQString& text) {
  if (!text.IsEmpty()) Zero(text.LockBuffer(), static_cast<std::size_t>(text.GetLength()));
  text.Empty();
}

void WipeSecret(ByteBuffer& bytes) {
  if (bytes.size() != 0) Zero(bytes.getLpbyte(), bytes.size());
  bytes.clear();
}

}  // namespace qpif
