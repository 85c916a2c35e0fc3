/*
 * Locates the source tree's sample machine, copies it into a test's machine directory and adjusts
 * printers there. SetSamplePrinterPort edits the copy, so CopySampleMachine comes first; copying
 * again overwrites the edit.
 */
#include "tests/support/SampleMachine.h"

#include <stdexcept>

#include "tests/support/TestFiles.h"

namespace testsupport {

std::filesystem::path SourceDirectory() {
  std::filesystem::path root(TEST_SOURCE_DIR);
  // Checked here so that a wrong TEST_SOURCE_DIR fails with a clear message rather than in a later
  // copy.
  if (!std::filesystem::is_directory(root / "samples" / "machine")) {
    throw std::runtime_error("the source tree has no samples/machine: " + root.string());
  }
  return root;
}

std::filesystem::path SampleDriverFile(const std::string& fileName) {
  return SourceDirectory() / "samples" / "machine" / "spool" / "drivers" / "x64" / "3" / fileName;
}

void CopySampleMachine(const TempMachineDirectory& machine) {
  std::filesystem::copy(SourceDirectory() / "samples" / "machine", machine.Root(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // The pass phrase setting is taken only when no one but its owner may
  // read it; a checkout leaves it readable by all.
  const std::filesystem::path phrase = machine.Path("settings/PdlEncryptionPassPhrase");
  if (std::filesystem::exists(phrase)) {
    SetFileMode(phrase, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

void SetSamplePrinterPort(const TempMachineDirectory& machine, const std::string& printer,
                          const std::string& address) {
  const std::string definition = "printers/" + printer + "/printer.def";
  std::string text = machine.ReadFile(definition);
  // The leading line feed ties the match to a line's start, so a longer key ending in "Port" is
  // not taken.
  const std::size_t start = text.find("\nPort = ");
  if (start == std::string::npos) throw std::runtime_error("no port line in " + definition);
  const std::size_t end = text.find('\n', start + 1);
  // The line feeds on both sides stay in place. In "x\nPort = IP_a\ny", start is 1 and end is 13,
  // so the 11 characters from offset 2 are replaced. Without a closing line feed, end is npos and
  // the replacement runs to the end of the text.
  text.replace(start + 1, end - start - 1, "Port = IP_" + address);
  machine.WriteFile(definition, text);
}

}  // namespace testsupport
