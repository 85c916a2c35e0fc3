// What the resource writer refuses to lay out. (What it lays out is read
// back in tests/platform/ResourceDirectoryTest.cpp.)
#include "platform/resourcewriter/ResourceSectionWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::resourcewriter::ResourceKey;
using platform::resourcewriter::ResourceToWrite;
using platform::resourcewriter::WriteResourceSection;

TEST(ResourceSectionWriter, RefusesATypeAndIdGivenTwiceNamingBoth) {
  // The first and last entries clash. The middle one has the same id under another type, which is
  // no clash, and keeps the pair from being neighbours.
  const std::vector<ResourceToWrite> twiceByNumber = {
      {ResourceKey{6, {}}, ResourceKey{1, {}}, {1, 2}, "blocks.bin"},
      {ResourceKey{10, {}}, ResourceKey{1, {}}, {}, "other.bin"},
      {ResourceKey{6, {}}, ResourceKey{1, {}}, {3}, "texts.txt (texts 0 to 15)"},
  };
  // Named keys leave the number at 0, so the clash lies in the names alone.
  const std::vector<ResourceToWrite> twiceByName = {
      {ResourceKey{0, u"PSPROC"}, ResourceKey{0, u"MAIN"}, {}, "main.ps"},
      {ResourceKey{0, u"PSPROC"}, ResourceKey{0, u"MAIN"}, {}, "copy.ps"},
  };
  for (const auto& resources : {twiceByNumber, twiceByName}) {
    try {
      WriteResourceSection(resources);
      // Reached only when nothing was thrown; the loop still goes on to the second list.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      // front() and back() are the clashing pair in both lists.
      EXPECT_NE(message.find(resources.front().origin), std::string::npos) << message;
      EXPECT_NE(message.find(resources.back().origin), std::string::npos) << message;
    }
  }
}

TEST(ResourceSectionWriter, RefusesNumberZero) {
  // Here 0 comes without a name, so the key has neither.
  const std::vector<ResourceToWrite> resources = {{ResourceKey{10, {}}, ResourceKey{0, {}}, {}, "zero.bin"}};
  EXPECT_THROW(WriteResourceSection(resources), std::runtime_error);
}

}  // namespace
