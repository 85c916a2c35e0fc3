#include "outside/Coldra/DataModelDefinition.h"

#include <filesystem>
#include <utility>

#include "outside/Brannel/FileContentCache.h"
#include "outside/Brannel/JsonDataFile.h"
#include "outside/Coldra/detail/ModelFileReader.h"
#include "platform/MachineDirectory.h"

namespace {

// Model files are read once per version of the file: every model made for a
// printer, and every finisher database, share the definition.
FileContentCache<coldra::detail::ModelDefinition>& DefinitionCache() {
  static auto* cache = new FileContentCache<coldra::detail::ModelDefinition>();
  return *cache;
}

}  // namespace

DataModelDefinition::DataModelDefinition(std::shared_ptr<const coldra::detail::ModelDefinition> definition)
    : m_definition(std::move(definition)) {}

DataModelDefinition DataModelDefinition::LoadFromFile(const CQString& path) {
  return DataModelDefinition(DefinitionCache().Get(platform::NativePath(path.View()), [&](const std::filesystem::path&) {
    return coldra::detail::ReadModelDefinition(*JsonDataFile::Load(path));
  }));
}

DataModelDefinition DataModelDefinition::LoadFromText(std::string_view text, const CQString& sourceName) {
  return DataModelDefinition(coldra::detail::ReadModelDefinition(*JsonDataFile::Parse(text, sourceName)));
}
