// DriverHost: stands in for the Windows PostScript driver and drives the
// printer's rendering plug-in through its life (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "platform/TextConversion.h"
#include "tools/DriverHost/HostDriver.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/HostOptions.h"

int main(int argc, char** argv) {
  try {
    const driverhost::HostOptions options =
        driverhost::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.fHelp) {
      std::cout << driverhost::UsageText();
      return 0;
    }
    return driverhost::RunHost(options, std::cout) ? 0 : 1;
  } catch (const driverhost::HostError& error) {
    std::cerr << "DriverHost: error: " << error.what() << '\n';
  } catch (const std::exception& error) {
    std::cerr << "DriverHost: unexpected failure: " << error.what() << '\n';
  }
  return 1;
}
