// The private escapes that the per-PDEV state answers
// (QOemPdev::HandleOemEscape), with their answers. Numbers in the buffers
// are little-endian unsigned 32-bit values.
//
//   QLV_ESC_PERSIST_DATA        in: { item id, length n, n bytes }, at least
//                               12 bytes; out: optional 32-bit answer
//   QLV_ESC_RETRIEVE_DATA_SIZE  in: { item id }, exactly 4 bytes;
//                               out: { size in bytes }, exactly 4 bytes
//   QLV_ESC_RETRIEVE_DATA       in: { item id }, exactly 4 bytes;
//                               out: the item's bytes, at least its size
//   QLV_ESC_PERSIST_PAGECOUNT   in: { page count }, at least 4 bytes;
//                               out: optional 32-bit answer
#pragma once

#include "platform/WinTypes.h"

constexpr ULONG QLV_ESC_PERSIST_DATA = 0xF43574AA;
constexpr ULONG QLV_ESC_RETRIEVE_DATA_SIZE = 0xF43574AB;
constexpr ULONG QLV_ESC_RETRIEVE_DATA = 0xF43574AC;
constexpr ULONG QLV_ESC_PERSIST_PAGECOUNT = 0xF43574AD;

// Answers: success, bad arguments / a missing or refused item, and an
// escape that is not one of the four.
constexpr ULONG QLV_ESC_ANSWER_DONE = 1;
constexpr ULONG QLV_ESC_ANSWER_FAILED = 0x80004005;       // E_FAIL
constexpr ULONG QLV_ESC_ANSWER_NOT_HANDLED = 0x80004001;  // E_NOTIMPL
