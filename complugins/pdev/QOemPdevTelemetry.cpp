// The telemetry event of a document, sent by the EndDoc hook.
#include "complugins/devmode/DevmodeBuffer.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/tracing/ModuleTiming.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TelemetryUtil4Driver.h"

namespace {

// The device setting that turns the driver's telemetry on, and its value.
constexpr AttributeBytesFeatureId DEVICE_SETTING_TELEMETRY = 1154;
constexpr LONG VAL_TELEMETRY_ON = 11287;
constexpr const WCHAR* PRINT_EVENT = u"Print|PrintEventType:Default";

}  // namespace

// The event is skipped when the device setting is not VAL_TELEMETRY_ON, or when the job holds item
// 59; both tests come before any property is gathered.
void QOemPdev::SendTelemetry(HANDLE hPrinter) {
  ScopedModuleTiming timing(u"QOemPdev::SendTelemetry", __LINE__);
  DeviceSettingsManager deviceSettings(hPrinter);
  if (deviceSettings.GetOptionValueFromAttributeBytes(DEVICE_SETTING_TELEMETRY) != VAL_TELEMETRY_ON) return;
  ByteBuffer present;
  // GetItem answers true for a stored item whatever its bytes, so an item 59 that holds 0 stops
  // the event just as 1 does.
  if (GetItem(QOEMPDEV_ITEM_NO_TELEMETRY, present)) return;

  // A record that already has string properties keeps its NumberCopies as it stands. A missing or
  // invalid devmode costs only the copy count; the event is still launched.
  if (m_oTelemetry.m_mapStringProperties.empty()) {
    ByteBuffer devmodeBytes;
    if (GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmodeBytes)) {
      DevmodeBuffer devmode(devmodeBytes);
      if (devmode.IsValid()) {
        m_oTelemetry.m_mapNumericProperties[u"NumberCopies"] = static_cast<SHORT>(devmode.Devmode()->dmCopies);
      } else {
        Q_TRACE(DebugMessageCategory::INFO,
                u"QOemPdev::SendTelemetry: the job's devmode does not hold its own size; no copy count.");
      }
    }
  }
  // Set outside the test above, so each launch replaces an earlier count with the page number
  // reached by now.
  m_oTelemetry.m_mapNumericProperties[u"NumberPages"] = static_cast<DWORD>(m_dwPageNumber);
  TelemetryUtil4Driver::LaunchTelemetryHelperExe(hPrinter, CQString(PRINT_EVENT), m_oTelemetry.m_mapStringProperties,
                                                 m_oTelemetry.m_mapNumericProperties);
}
