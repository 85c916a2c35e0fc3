/*
 * Keeps one stack of context pointers per thread, pushed and popped by ExecutionContextLifetime
 * objects.
 */
#include "outside/Brannel/ExecutionContext.h"

namespace {

std::vector<const BasicExecutionContext*>& ThreadStack() {
  thread_local std::vector<const BasicExecutionContext*> stack;
  return stack;
}

}  // namespace

ExecutionContextLifetime::ExecutionContextLifetime(const BasicExecutionContext& context) {
  ThreadStack().push_back(&context);
}

// Removes the top entry whichever it is, so lifetimes must end in reverse order, on the thread
// that began them.
ExecutionContextLifetime::~ExecutionContextLifetime() { ThreadStack().pop_back(); }

std::vector<const BasicExecutionContext*> ExecutionContextLifetime::GetThreadContexts() { return ThreadStack(); }
