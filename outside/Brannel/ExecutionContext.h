// Diagnostic execution contexts: what a thread is doing, kept as a stack per
// thread so that reports can name the operations under way.
//
// A BasicExecutionContext describes one operation (a number, the method,
// its source file and line, a flag and a message); an
// ExecutionContextLifetime puts it on the running thread's stack for its
// own life and takes it off when it ends, also when an exception ends it.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"

class BasicExecutionContext {
 public:
  BasicExecutionContext(int id, const CQString& method, const char* file, int line, bool flag, const CQString& message)
      : m_id(id), m_method(method), m_file(file != nullptr ? file : ""), m_line(line), m_flag(flag),
        m_message(message) {}

  int GetId() const { return m_id; }
  const CQString& GetMethod() const { return m_method; }
  const char* GetFile() const { return m_file; }
  int GetLine() const { return m_line; }
  bool GetFlag() const { return m_flag; }
  const CQString& GetMessage() const { return m_message; }

 private:
  int m_id;
  CQString m_method;
  const char* m_file;
  int m_line;
  bool m_flag;
  CQString m_message;
};

class ExecutionContextLifetime {
 public:
  // The context must outlive this object.
  explicit ExecutionContextLifetime(const BasicExecutionContext& context);
  ~ExecutionContextLifetime();
  ExecutionContextLifetime(const ExecutionContextLifetime&) = delete;
  ExecutionContextLifetime& operator=(const ExecutionContextLifetime&) = delete;

  // The running thread's contexts, outermost first.
  static std::vector<const BasicExecutionContext*> GetThreadContexts();
};
