/*
 * Implements the core driver's side of the hookable functions and routes calls to the document
 * writer of the surface they name. One list, HOOKABLE_FUNCTIONS, feeds the names, the numbers and
 * the function table, and a compile-time choice gives each entry its function. A call first raises
 * a process-wide counter for its index; the document, page and escape functions and the drawing
 * calls of a page then look the surface up in a map guarded by a mutex. A writer therefore has to
 * be attached before calls should reach it, and detached before it or its surface goes away.
 */
#include "tools/DriverHost/CoreDriverFunctions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include "platform/GdiEscapes.h"
#include "tools/DriverHost/HostError.h"

namespace driverhost {

namespace {

struct NamedFunction {
  ULONG index;
  const char* name;
};

// Position matters as well as content: Recorders() holds the function of entry i at position i,
// and the constructor and OwnFunction rely on that pairing.
constexpr NamedFunction HOOKABLE_FUNCTIONS[] = {
    {INDEX_DrvStrokePath, "StrokePath"},
    {INDEX_DrvFillPath, "FillPath"},
    {INDEX_DrvStrokeAndFillPath, "StrokeAndFillPath"},
    {INDEX_DrvBitBlt, "BitBlt"},
    {INDEX_DrvCopyBits, "CopyBits"},
    {INDEX_DrvStretchBlt, "StretchBlt"},
    {INDEX_DrvTextOut, "TextOut"},
    {INDEX_DrvEscape, "Escape"},
    {INDEX_DrvSendPage, "SendPage"},
    {INDEX_DrvStartPage, "StartPage"},
    {INDEX_DrvEndDoc, "EndDoc"},
    {INDEX_DrvStartDoc, "StartDoc"},
    {INDEX_DrvGradientFill, "GradientFill"},
    {INDEX_DrvStretchBltROP, "StretchBltROP"},
    {INDEX_DrvPlgBlt, "PlgBlt"},
    {INDEX_DrvAlphaBlend, "AlphaBlend"},
    {INDEX_DrvTransparentBlt, "TransparentBlt"},
    {INDEX_DrvQueryDeviceSupport, "QueryDeviceSupport"},
};

// Size of the counter array. The core functions index g_calls without a check, so a number added
// to HOOKABLE_FUNCTIONS has to stay below 128; CallsOf answers 0 from 128 upwards.
constexpr ULONG HIGHEST_INDEX = 128;
std::array<std::atomic<ULONG>, HIGHEST_INDEX> g_calls{};

std::mutex g_writersLock;
std::map<const SURFOBJ*, CoreDocumentWriter*> g_writers;

// The lock covers the lookup alone, so a writer may cause further core calls without deadlocking
// on the non-recursive mutex. The pointer is used after the lock is released, so the writer must
// stay attached until the call returns.
CoreDocumentWriter* WriterOf(const SURFOBJ* pso) {
  std::lock_guard<std::mutex> hold(g_writersLock);
  auto it = g_writers.find(pso);
  return it == g_writers.end() ? nullptr : it->second;
}

// One instance per index, which gives each function without a writer counterpart its own counter.
template <ULONG Index>
int RecordedCall() {
  ++g_calls[Index];
  return 1;
}

// Counts before looking for a writer, so a call on a surface without one is counted too. The page
// functions and EndDoc below follow the same pattern.
BOOL CoreStartDoc(SURFOBJ* pso, PWSTR pwszDocName, DWORD dwJobId) {
  ++g_calls[INDEX_DrvStartDoc];
  CoreDocumentWriter* writer = WriterOf(pso);
  return writer != nullptr ? writer->StartDoc(pwszDocName, dwJobId) : TRUE;
}

BOOL CoreStartPage(SURFOBJ* pso) {
  ++g_calls[INDEX_DrvStartPage];
  CoreDocumentWriter* writer = WriterOf(pso);
  return writer != nullptr ? writer->StartPage() : TRUE;
}

BOOL CoreSendPage(SURFOBJ* pso) {
  ++g_calls[INDEX_DrvSendPage];
  CoreDocumentWriter* writer = WriterOf(pso);
  return writer != nullptr ? writer->SendPage() : TRUE;
}

BOOL CoreEndDoc(SURFOBJ* pso, FLONG fl) {
  ++g_calls[INDEX_DrvEndDoc];
  CoreDocumentWriter* writer = WriterOf(pso);
  return writer != nullptr ? writer->EndDoc(fl) : TRUE;
}

// A drawing function that a page of the host makes, handed to the surface's
// writer.
template <ULONG Index, typename Function>
struct PageDrawing;

// Takes a driver signature apart so that Call has exactly its parameters; only the surface is
// used, the rest are accepted unnamed and ignored. Writer::Draw gets the index, since one template
// serves all these functions.
template <ULONG Index, typename... Rest>
struct PageDrawing<Index, BOOL(SURFOBJ*, Rest...)> {
  static BOOL Call(SURFOBJ* pso, Rest...) {
    ++g_calls[Index];
    CoreDocumentWriter* writer = WriterOf(pso);
    return writer != nullptr ? writer->Draw(Index) : TRUE;
  }
};

template <ULONG Index, typename Function>
PFN Drawing() {
  return reinterpret_cast<PFN>(&PageDrawing<Index, Function>::Call);
}

// The escapes the host's driver says it supports.
constexpr ULONG SUPPORTED_ESCAPES[] = {QUERYESCSUPPORT, PASSTHROUGH, POSTSCRIPT_PASSTHROUGH, POSTSCRIPT_INJECTION};

// Input is copied out with memcpy because the caller's buffer need not be aligned for a DWORD or a
// PSINJECTDATA.
ULONG CoreEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG, PVOID) {
  ++g_calls[INDEX_DrvEscape];
  if (iEsc == QUERYESCSUPPORT) {
    if (pvIn == nullptr || cjIn < sizeof(DWORD)) return 0;
    DWORD queried = 0;
    std::memcpy(&queried, pvIn, sizeof queried);
    return std::find(std::begin(SUPPORTED_ESCAPES), std::end(SUPPORTED_ESCAPES), queried) != std::end(SUPPORTED_ESCAPES)
               ? 1
               : 0;
  }
  // The size test also keeps the subtraction below from wrapping. With an 8-byte head, a 20-byte
  // input that claims 50 data bytes yields min(50, 12) = 12.
  if (iEsc != POSTSCRIPT_INJECTION || pvIn == nullptr || cjIn < sizeof(PSINJECTDATA)) return 0;
  PSINJECTDATA head{};
  std::memcpy(&head, pvIn, sizeof head);
  // The bytes the input holds, however many the head claims.
  const size_t count = std::min<size_t>(head.DataBytes, cjIn - sizeof head);
  CoreDocumentWriter* writer = WriterOf(pso);
  if (writer == nullptr) return 0;
  return writer->TakeInjection(head.InjectionPoint, head.PageNumber,
                               std::string_view(static_cast<const char*>(pvIn) + sizeof head, count));
}

// Only the branch for this Index is compiled to a choice; an index without a branch falls through
// to RecordedCall. The six Drawing signatures must match the casts in DocumentJob::CallDrawing,
// and their indices are those IsPageDrawingFunction lists.
template <ULONG Index>
PFN CoreFunction() {
  if constexpr (Index == INDEX_DrvTextOut) return Drawing<Index, TextOutFunction>();
  if constexpr (Index == INDEX_DrvStrokePath) return Drawing<Index, StrokePathFunction>();
  if constexpr (Index == INDEX_DrvFillPath) return Drawing<Index, FillPathFunction>();
  if constexpr (Index == INDEX_DrvCopyBits) return Drawing<Index, CopyBitsFunction>();
  if constexpr (Index == INDEX_DrvStretchBlt) return Drawing<Index, StretchBltFunction>();
  if constexpr (Index == INDEX_DrvQueryDeviceSupport) return Drawing<Index, QueryDeviceSupportFunction>();
  if constexpr (Index == INDEX_DrvStartDoc) return reinterpret_cast<PFN>(&CoreStartDoc);
  if constexpr (Index == INDEX_DrvStartPage) return reinterpret_cast<PFN>(&CoreStartPage);
  if constexpr (Index == INDEX_DrvSendPage) return reinterpret_cast<PFN>(&CoreSendPage);
  if constexpr (Index == INDEX_DrvEndDoc) return reinterpret_cast<PFN>(&CoreEndDoc);
  if constexpr (Index == INDEX_DrvEscape) return reinterpret_cast<PFN>(&CoreEscape);
  return reinterpret_cast<PFN>(&RecordedCall<Index>);
}

template <size_t... I>
std::array<PFN, sizeof...(I)> MakeRecorders(std::index_sequence<I...>) {
  return {CoreFunction<HOOKABLE_FUNCTIONS[I].index>()...};
}

// Built on first use and shared by every table, so a function has the same address in all of them.
const std::array<PFN, std::size(HOOKABLE_FUNCTIONS)>& Recorders() {
  static const auto recorders = MakeRecorders(std::make_index_sequence<std::size(HOOKABLE_FUNCTIONS)>());
  return recorders;
}

}  // namespace

// A second writer for the same surface replaces the first.
void AttachDocumentWriter(const SURFOBJ* pso, CoreDocumentWriter* writer) {
  std::lock_guard<std::mutex> hold(g_writersLock);
  g_writers[pso] = writer;
}

// Does nothing for a surface that has no entry. A stale entry would answer for a later surface
// placed at the same address.
void DetachDocumentWriter(const SURFOBJ* pso) {
  std::lock_guard<std::mutex> hold(g_writersLock);
  g_writers.erase(pso);
}

bool IsPageDrawingFunction(ULONG index) {
  for (ULONG drawing : {INDEX_DrvTextOut, INDEX_DrvStrokePath, INDEX_DrvFillPath, INDEX_DrvCopyBits,
                        INDEX_DrvStretchBlt, INDEX_DrvQueryDeviceSupport}) {
    if (index == drawing) return true;
  }
  return false;
}

std::string DdiFunctionName(ULONG index) {
  for (const NamedFunction& function : HOOKABLE_FUNCTIONS) {
    if (function.index == index) return function.name;
  }
  return "#" + std::to_string(index);
}

// Matches the exact, case-sensitive name; the "#200" form that DdiFunctionName gives an unnamed
// number is not read back.
std::optional<ULONG> DdiFunctionIndex(const std::string& name) {
  for (const NamedFunction& function : HOOKABLE_FUNCTIONS) {
    if (name == function.name) return function.index;
  }
  return std::nullopt;
}

// Resolves all omitted names first, so an unknown one throws before the table is built. A name
// given twice has no further effect.
CoreDriverFunctions::CoreDriverFunctions(const std::vector<std::string>& omitted) {
  std::vector<ULONG> left;
  for (const std::string& name : omitted) {
    const std::optional<ULONG> index = DdiFunctionIndex(name);
    if (!index) throw HostError("no core driver function \"" + name + "\" to leave out");
    left.push_back(*index);
  }
  for (size_t i = 0; i < std::size(HOOKABLE_FUNCTIONS); ++i) {
    const ULONG index = HOOKABLE_FUNCTIONS[i].index;
    if (std::find(left.begin(), left.end(), index) != left.end()) continue;
    m_functions.push_back(DRVFN{index, Recorders()[i]});
  }
  m_enableData.iDriverVersion = 0x00050000;
  m_enableData.c = static_cast<ULONG>(m_functions.size());
  // Taken after the last push_back, since growth would move the entries. The pointer refers to
  // this object's own vector, which is why the class cannot be copied.
  m_enableData.pdrvfn = m_functions.data();
}

PFN CoreDriverFunctions::FunctionOf(ULONG index) const {
  for (const DRVFN& function : m_functions) {
    if (function.iFunc == index) return function.pfn;
  }
  return nullptr;
}

PFN CoreDriverFunctions::OwnFunction(ULONG index) {
  for (size_t i = 0; i < std::size(HOOKABLE_FUNCTIONS); ++i) {
    if (HOOKABLE_FUNCTIONS[i].index == index) return Recorders()[i];
  }
  return nullptr;
}

// The counts cover all tables and surfaces and are not reset here, so the calls of one job are the
// difference between two readings.
ULONG CoreDriverFunctions::CallsOf(ULONG index) { return index < HIGHEST_INDEX ? g_calls[index].load() : 0; }

}  // namespace driverhost
