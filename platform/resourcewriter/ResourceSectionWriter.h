// Lays out a module's resources as the blob of its resource section
// (platform/ResourceSectionFormat.h), at build time.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform::resourcewriter {

// A resource type or id: a number 1..65535, or a name.
struct ResourceKey {
  WORD number = 0;
  std::u16string name;  // upper case; empty when the key is a number
};

struct ResourceToWrite {
  ResourceKey type;
  ResourceKey id;
  std::vector<unsigned char> bytes;
  std::string origin;  // where the resource comes from, for messages
};

// The blob, in the order given; its size is a multiple of the blob
// alignment. Throws std::runtime_error naming both origins when two
// resources have the same type and id, or naming the resource when a key is
// out of range or the blob would outgrow the format's 32-bit offsets.
std::vector<unsigned char> WriteResourceSection(const std::vector<ResourceToWrite>& resources);

}  // namespace platform::resourcewriter
