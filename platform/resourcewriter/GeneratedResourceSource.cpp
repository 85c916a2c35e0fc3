#include "platform/resourcewriter/GeneratedResourceSource.h"

#include "platform/ResourceSectionFormat.h"
#include "platform/TextConversion.h"

namespace platform::resourcewriter {

namespace {

namespace format = resource_section;

std::string KeyText(const ResourceKey& key) {
  return key.name.empty() ? std::to_string(key.number) : Utf16ToUtf8(key.name);
}

std::string ByteList(const std::vector<unsigned char>& blob) {
  static constexpr char kDigits[] = "0123456789abcdef";
  constexpr std::size_t kPerLine = 16;
  std::string text;
  text.reserve(blob.size() * 6);
  for (std::size_t i = 0; i < blob.size(); ++i) {
    text += i % kPerLine == 0 ? "\n    " : " ";
    text += "0x";
    text += kDigits[blob[i] >> 4];
    text += kDigits[blob[i] & 0xF];
    text += ',';
  }
  return text;
}

}  // namespace

std::string GeneratedResourceSource(const std::vector<unsigned char>& blob,
                                    const std::vector<ResourceToWrite>& resources, SourceKind kind) {
  const bool registered = kind == SourceKind::RegisteredModule;
  std::string source = "/* Generated from the resources below by cmake/Modules.cmake; do not edit.\n";
  for (const ResourceToWrite& resource : resources) {
    std::string origin = resource.origin;  // a file path, which could hold the comment's end
    for (std::size_t at = origin.find("*/"); at != std::string::npos; at = origin.find("*/", at)) {
      origin.replace(at, 2, "*\\/");
    }
    source += "     " + KeyText(resource.type) + " " + KeyText(resource.id) + ": " + origin + "\n";
  }
  source += " */\n";
  if (registered) source += "#include \"platform/ResourceTable.h\"\n";
  source += "\n";
  source += registered ? "extern \"C\" " : "";
  source += "__attribute__((section(\"" + std::string(format::kSectionName) + "\"), used, aligned(" +
            std::to_string(format::kBlobAlignment) + "), visibility(\"hidden\")))\nconst unsigned char " +
            format::kBlobSymbol + "[" + std::to_string(blob.size()) + "] = {" + ByteList(blob) + "\n};\n";
  if (registered) {
    source += std::string("\nnamespace {\n\nconst platform::ModuleResourceRegistration kRegistration(") +
              format::kBlobSymbol + ", sizeof(" + format::kBlobSymbol + "));\n\n}  // namespace\n";
  }
  return source;
}

}  // namespace platform::resourcewriter
