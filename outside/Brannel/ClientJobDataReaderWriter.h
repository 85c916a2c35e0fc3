// ClientJobDataReaderWriter: the client job data of one job of a printer, a
// list of typed parameters that a client application attaches to the job
// and the printer's rendering plug-in reads back. The spooler keeps the list
// per printer and job (platform/SpoolerClientJobData.h).
//
// The parameter list is a text of entries separated by ";". An entry is a
// name, optionally followed by "=" and a value that runs to the next ";" (a
// value cannot hold one). The name is a type letter and an item id in
// decimal, read as _wtoi reads it (so "L49", "L 49" and "L49x" all name 49):
//   L  a signed 32-bit number: "L49=1"
//   S  a text: "S30=abc"; an entry without "=" has the empty text
//   B  a block of bytes, two hexadecimal digits a byte in the order of the
//      bytes (upper or lower case): "B43=480000000100" is the six bytes
//      0x48 0x00 0x00 0x00 0x01 0x00; an entry without "=" or with an empty
//      value is the empty block. An odd number of digits, or any other
//      character, gives no block.
// Entries with another letter, or an id that reads as 0, name no parameter.
//
// The object reads the list once, when it is made, and keeps its own copy;
// it never traces a value (a list may carry passcodes and account secrets).
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class ClientJobDataReaderWriter {
 public:
  // One entry of a parameter list as its name reads.
  struct Parameter {
    WCHAR type = 0;        // the name's first character ('L', 'S', or another)
    LONG id = 0;           // _wtoi of the rest of the name
    bool fHasValue = false;  // the entry has "="
    CQString value;        // the text after "=", up to the next ";"
  };

  // Reads the list attached to the job; when there is none, or it cannot be
  // read, the list is empty (the reason is traced).
  ClientJobDataReaderWriter(HANDLE hPrinter, DWORD dwJobId);
  virtual ~ClientJobDataReaderWriter();
  ClientJobDataReaderWriter(const ClientJobDataReaderWriter&) = delete;
  ClientJobDataReaderWriter& operator=(const ClientJobDataReaderWriter&) = delete;

  DWORD GetJobId() const { return m_dwJobId; }
  // The list's text as it was read.
  const CQString& GetParameterList() const { return m_sParameterList; }

  // The number of the last "L" entry of the id: a value of decimal digits
  // with an optional sign, within the range of LONG. False, with value
  // untouched, when there is no such entry or its value is no such number.
  bool GetLongFromParameterList(LONG id, LONG& value) const;
  // The text of the last "S" entry of the id. False, with value untouched,
  // when there is none.
  bool GetStringFromParameterList(LONG id, CQString& value) const;
  // The bytes of the last "B" entry of the id. False, with value untouched,
  // when there is none or its value is no block (see above).
  bool GetByteBufferFromParameterList(LONG id, ByteBuffer& value) const;

  // Attaches the list to the job in place of the one it had, and reads it.
  // False, with the spooler's error as the last error, when the spooler
  // refuses (only the job's owner may attach a list).
  bool SetParameterList(const CQString& list);

  // The entries of a list in order; an empty entry (";;") is none.
  static std::vector<Parameter> ParseParameterList(const CQString& list);

 private:
  // The last entry of the type and id, or null.
  const Parameter* FindLast(WCHAR type, LONG id) const;

  HANDLE m_hPrinter;
  DWORD m_dwJobId;
  CQString m_sParameterList;
  std::vector<Parameter> m_vecParameters;
};
