/*
 * Stores each key's subkeys sorted by folded name, so they can be found by binary search, and its
 * values in insertion order, with a hash index from name to position. Every change to the values
 * must keep that index in step, since FindValue trusts its positions without checking them.
 * SplitKeyPath turns a path string into the list of names that Find follows from a node, one
 * subkey search per name. Nothing here updates the last write time; whoever changes a key sets it.
 */
#include "platform/RegistryTree.h"

#include <algorithm>

#include "platform/RegistryNames.h"
#include "platform/WinError.h"

namespace platform::registry {

RegistryKeyNode::RegistryKeyNode(std::u16string name) : m_name(std::move(name)) {}

// The index holds positions, not pointers, so it fits the copied values as it stands. Subkeys are
// owned through unique_ptr and must be cloned, which recurses through this constructor to the
// bottom of the tree.
RegistryKeyNode::RegistryKeyNode(const RegistryKeyNode& other)
    : m_name(other.m_name),
      m_lastWriteTime(other.m_lastWriteTime),
      m_values(other.m_values),
      m_valueIndex(other.m_valueIndex) {
  m_subkeys.reserve(other.m_subkeys.size());
  for (const auto& subkey : other.m_subkeys) m_subkeys.push_back(std::make_unique<RegistryKeyNode>(*subkey));
}

RegistryKeyNode& RegistryKeyNode::operator=(const RegistryKeyNode& other) {
  if (this != &other) {
    // The copy is complete before anything here is replaced, so a failed allocation leaves this
    // key as it was, and other may even be a key below this one.
    RegistryKeyNode copy(other);
    *this = std::move(copy);
  }
  return *this;
}

namespace {

// Gives the first subkey whose name is not below the wanted one, or the end. With "Alpha" and
// "Gamma" present, "beta" gives the position of "Gamma", so callers must still test for equality.
auto SubkeyPosition(const std::vector<std::unique_ptr<RegistryKeyNode>>& subkeys, std::u16string_view name) {
  return std::lower_bound(subkeys.begin(), subkeys.end(), name,
                          [](const std::unique_ptr<RegistryKeyNode>& node, std::u16string_view wanted) {
                            return CompareNames(node->Name(), wanted) < 0;
                          });
}

}  // namespace

RegistryKeyNode* RegistryKeyNode::FindSubkey(std::u16string_view name) {
  auto it = SubkeyPosition(m_subkeys, name);
  if (it == m_subkeys.end() || !NamesEqual((*it)->Name(), name)) return nullptr;
  return it->get();
}

const RegistryKeyNode* RegistryKeyNode::FindSubkey(std::u16string_view name) const {
  return const_cast<RegistryKeyNode*>(this)->FindSubkey(name);
}

RegistryKeyNode& RegistryKeyNode::AddSubkey(std::u16string name) {
  // Names that come in order go to the end without a search.
  const bool last = m_subkeys.empty() || CompareNames(m_subkeys.back()->Name(), name) < 0;
  auto it = last ? m_subkeys.end() : SubkeyPosition(m_subkeys, name);
  // The vector holds pointers, so an insertion moves those and not the nodes: references to other
  // subkeys stay valid.
  it = m_subkeys.insert(it, std::make_unique<RegistryKeyNode>(std::move(name)));
  return **it;
}

bool RegistryKeyNode::RemoveSubkey(std::u16string_view name) {
  auto it = SubkeyPosition(m_subkeys, name);
  if (it == m_subkeys.end() || !NamesEqual((*it)->Name(), name)) return false;
  m_subkeys.erase(it);
  return true;
}

const RegistryValue* RegistryKeyNode::FindValue(std::u16string_view name) const {
  auto it = m_valueIndex.find(name);
  // The pointer leads into m_values and holds only until a value is added or removed.
  return it == m_valueIndex.end() ? nullptr : &m_values[it->second];
}

void RegistryKeyNode::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  // An existing value is overwritten in place and so keeps its position in the enumeration.
  if (auto it = m_valueIndex.find(name); it != m_valueIndex.end()) {
    RegistryValue& value = m_values[it->second];
    value.type = type;
    value.data = std::move(data);
    return;
  }
  // The value first, then its index entry: should the entry fail to be
  // added, no entry points past the values.
  m_values.push_back(RegistryValue{std::u16string(name), type, std::move(data)});
  m_valueIndex.emplace(name, m_values.size() - 1);
}

bool RegistryKeyNode::RemoveValue(std::u16string_view name) {
  auto it = m_valueIndex.find(name);
  if (it == m_valueIndex.end()) return false;
  const std::size_t position = it->second;
  m_valueIndex.erase(it);
  m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(position));
  // Values behind the removed one moved down by one, so their index entries follow: after removing
  // position 1 of four, 2 and 3 become 1 and 2.
  for (auto& entry : m_valueIndex) {
    if (entry.second > position) --entry.second;
  }
  return true;
}

void RegistryKeyNode::Clear() {
  m_values.clear();
  m_valueIndex.clear();
  m_subkeys.clear();
}

RegistryKeyNode* RegistryKeyNode::Find(const std::vector<std::u16string>& path) {
  // An empty path answers this node itself.
  RegistryKeyNode* node = this;
  for (const auto& name : path) {
    node = node->FindSubkey(name);
    if (!node) return nullptr;
  }
  return node;
}

const RegistryKeyNode* RegistryKeyNode::Find(const std::vector<std::u16string>& path) const {
  return const_cast<RegistryKeyNode*>(this)->Find(path);
}

LONG SplitKeyPath(const WCHAR* subKey, std::vector<std::u16string>& components) {
  components.clear();
  if (!subKey) return ERROR_SUCCESS;
  std::u16string_view path(subKey);
  if (path.empty()) return ERROR_SUCCESS;
  if (path.front() == u'\\') return ERROR_BAD_PATHNAME;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view name = path.substr(start, end - start);
    if (name.empty() || name.size() > kMaxKeyNameLength) return ERROR_BAD_PATHNAME;
    components.emplace_back(name);
    // Steps over the separator. In "a\b\" this ends at 4, the path's length, so the loop stops
    // before a trailing "\" could count as an empty name.
    start = end + 1;
  }
  // Counts this path's names only, not the depth of the key it starts from.
  if (components.size() > kMaxKeyDepth) return ERROR_BAD_PATHNAME;
  return ERROR_SUCCESS;
}

}  // namespace platform::registry
