/*
 * Renames bins in place in two passes: the first registers each distinct name and collects the
 * bins that repeat one, the second gives those a numbered name and registers it too.
 */
#include "complugins/capabilities/BinNames.h"

#include <map>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"

namespace capabilities {

namespace {

std::u16string NameOf(const _tag_InputBinRec& bin) { return std::u16string(ReadName(bin.szName).View()); }

std::u16string Suffix(int counter) {
  const std::string digits = std::to_string(counter);
  return u"~" + std::u16string(digits.begin(), digits.end());
}

}  // namespace

void MakeBinNamesUnique(std::vector<_tag_InputBinRec>& bins) {
  std::map<std::u16string, int> counters;
  std::vector<_tag_InputBinRec*> repeated;
  for (_tag_InputBinRec& bin : bins) {
    if (!counters.emplace(NameOf(bin), 0).second) repeated.push_back(&bin);
  }
  for (_tag_InputBinRec* pBin : repeated) {
    const std::u16string name = NameOf(*pBin);
    std::u16string candidate;
    // Taken names include those of later bins: with Tray 1, Tray 1 and Tray~1, the second bin's
    // candidate Tray~1 is refused and it becomes Tray~2.
    do {
      const std::u16string suffix = Suffix(++counters[name]);
      std::size_t keep = name.size() > suffix.size() ? name.size() - suffix.size() : 0;
      if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
      candidate = name.substr(0, keep) + suffix;
    } while (counters.count(candidate) != 0);
    WriteName(pBin->szName, candidate);
    counters.emplace(candidate, 0);
  }
}

}  // namespace capabilities
