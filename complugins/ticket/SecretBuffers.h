// Wiping the copies of secrets that the ticket's field groups make: job
// passwords, passcodes and account texts are overwritten with zeros before
// their buffers are emptied, so that they do not linger in freed memory.
// A WipedOnExit guard does it for the texts and buffers it names when it
// leaves its scope, on every path.
#pragma once

#include <initializer_list>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"

namespace qpif {

void WipeSecret(CQString& text);
void WipeSecret(ByteBuffer& bytes);

class WipedOnExit {
 public:
  WipedOnExit(std::initializer_list<CQString*> texts, std::initializer_list<ByteBuffer*> buffers = {})
      : m_texts(texts), m_buffers(buffers) {}
  ~WipedOnExit() {
    for (CQString* text : m_texts) WipeSecret(*text);
    for (ByteBuffer* bytes : m_buffers) WipeSecret(*bytes);
  }
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;

 private:
  std::vector<CQString*> m_texts;
  std::vector<ByteBuffer*> m_buffers;
};

}  // namespace qpif
