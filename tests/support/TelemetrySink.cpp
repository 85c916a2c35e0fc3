/*
 * Points the sink variable at a file below m_machine; the members are initialised in declaration
 * order, so the directory exists before the path and the variable are made from it.
 */
#include "tests/support/TelemetrySink.h"

#include "outside/Brannel/TelemetryUtil.h"
#include "tests/support/JsonLines.h"

namespace testsupport {

TelemetrySink::TelemetrySink(const std::string& fileName)
    : m_path(m_machine.Path(fileName)), m_variable(TelemetryUtil::SINK_VARIABLE, m_path.c_str()) {}

std::vector<nlohmann::json> TelemetrySink::Records() const { return ReadJsonLines(m_path); }

}  // namespace testsupport
