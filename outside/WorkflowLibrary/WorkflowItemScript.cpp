/*
 * Fills and rearranges the per-device item store from two lists kept in the printer's data. Run
 * reads each list whole into ScriptValue records, first the items to store and then the copies to
 * make, so a copy can take an item written just before it. A value that does not fit is traced and
 * passed over, and the rest still runs.
 */
#include "outside/WorkflowLibrary/WorkflowItemScript.h"

#include <optional>
#include <string>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/WideNumbers.h"
#include "platform/WinError.h"

namespace WorkflowItemScript {
namespace {

struct ScriptValue {
  CQString name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Every value of the printer data key; none when the key is missing.
std::vector<ScriptValue> ReadValues(HANDLE hPrinter, const WCHAR* key) {
  std::vector<ScriptValue> values;
  DWORD needed = 0;
  DWORD count = 0;
  // The first call passes no buffer and only asks for the size: ERROR_MORE_DATA with a size means
  // there is something to fetch.
  if (EnumPrinterDataExW(hPrinter, key, nullptr, 0, &needed, &count) != ERROR_MORE_DATA || needed == 0) {
    return values;
  }
  std::vector<BYTE> buffer(needed);
  // A second call that fails, as when the data grew in between, yields no values at all.
  if (EnumPrinterDataExW(hPrinter, key, buffer.data(), needed, &needed, &count) != ERROR_SUCCESS) return values;
  const auto* records = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* data = records[i].pData;
    values.push_back({CQString(records[i].pValueName), records[i].dwType,
                      data == nullptr ? std::vector<BYTE>() : std::vector<BYTE>(data, data + records[i].cbData)});
  }
  return values;
}

// The item id that the value's name writes in decimal; none for any other
// name.
std::optional<LONG> ItemIdOfName(const CQString& name) {
  // Writing the number back and comparing rejects what _wtoi lets through: "7" and "-2" survive,
  // while "07" and "7x" both come back as "7" and "abc" as "0".
  const LONG id = _wtoi(name);
  CQString written;
  written.Format(u"%d", id);
  if (written != name) return std::nullopt;
  return id;
}

std::optional<DWORD> DwordOf(const ScriptValue& value) {
  // The length is checked before the four bytes are read.
  if (value.type != REG_DWORD || value.data.size() != sizeof(DWORD)) return std::nullopt;
  return static_cast<DWORD>(ByteBuffer(value.data.data(), sizeof(DWORD)).getAsLongValue());
}

void StoreValue(PdevItemStore& store, LONG id, const ScriptValue& value) {
  const ByteBuffer bytes(value.data.data(), static_cast<DWORD>(value.data.size()));
  switch (value.type) {
    case REG_DWORD:
      if (std::optional<DWORD> number = DwordOf(value)) {
        store.SetItem(id, *number);
        return;
      }
      break;
    case REG_SZ:
      store.SetItem(id, bytes.getAsStringValue());
      return;
    case REG_BINARY:
      store.SetItem(id, bytes);
      return;
    default:
      break;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"The item script's value %s has a type that does not fit; skipped.",
          value.name);
}

}  // namespace

void Run(HANDLE hPrinter, PdevItemStore* pStore) {
  if (hPrinter == nullptr || pStore == nullptr) return;
  for (const ScriptValue& value : ReadValues(hPrinter, ITEMS_KEY)) {
    if (std::optional<LONG> id = ItemIdOfName(value.name)) {
      StoreValue(*pStore, *id, value);
    } else {
      Q_TRACE(DebugMessageCategory::INFO, u"The item script's value %s names no item id; skipped.", value.name);
    }
  }
  for (const ScriptValue& value : ReadValues(hPrinter, ITEM_COPIES_KEY)) {
    std::optional<LONG> target = ItemIdOfName(value.name);
    std::optional<DWORD> source = DwordOf(value);
    if (!target || !source) {
      Q_TRACE(DebugMessageCategory::INFO, u"The item script's copy %s is not a target id with a source id; skipped.",
              value.name);
      continue;
    }
    ByteBuffer bytes;
    // The id is signed, so a stored 0xFFFFFFFE reads item -2. Copies run in the order listed, each
    // seeing the ones before it; a missing source leaves the target as it was.
    if (pStore->GetItem(static_cast<LONG>(*source), bytes)) pStore->SetItem(*target, bytes);
  }
}

}  // namespace WorkflowItemScript
