// DriverHost: stands in for the Windows PostScript driver and drives the
// printer's rendering plug-in through its life (see --help). The exit
// status is 0 only when everything asked for was done and reported; every
// failure, of whatever kind, ends the run with 1 and one line naming it.
#include <iostream>
#include <string>
#include <vector>

#include "tools/DriverHost/HostDriver.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/HostOptions.h"
#include "tools/DriverHost/PrintableText.h"

int main(int argc, char** argv) {
  try {
    const driverhost::HostOptions options =
        driverhost::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.fHelp) {
      std::cout << driverhost::UsageText();
    } else {
      driverhost::RunHost(options, std::cout);
    }
    // A report that could not be written is a failure as well.
    if (!std::cout.flush()) throw driverhost::HostError("cannot write to the standard output");
    return 0;
  } catch (const driverhost::HostError& error) {
    std::cerr << "DriverHost: error: " << driverhost::PrintableText(error.what()) << '\n';
  } catch (const std::exception& error) {
    std::cerr << "DriverHost: unexpected failure: " << driverhost::PrintableText(error.what()) << '\n';
  } catch (...) {
    std::cerr << "DriverHost: unexpected failure of an unknown kind\n";
  }
  return 1;
}
