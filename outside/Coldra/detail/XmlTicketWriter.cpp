/*
 * Turns a settings tree into an XML ticket in memory. WriteXmlTicket owns the buffer and the
 * libxml2 writer and runs a TicketWriter over them. Its constructor resolves the feature set into
 * definitions; Write then walks the tree, with WriteChildren choosing the members, WriteNode
 * opening and closing elements and WriteValue filling them. Errors are gathered in one flag and do
 * not stop the walk, so the caller gets a whole document or nothing. Within an element, attributes
 * must be written before any text or child element.
 */
#include "outside/Coldra/detail/XmlTicketWriter.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <set>
#include <variant>

#include "outside/Coldra/detail/NameRegistry.h"
#include "outside/Coldra/detail/XmlCharacters.h"
#include "platform/Time.h"

namespace coldra::detail {

namespace {

constexpr const char* XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* TICKET_VERSION = "1.0";

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

std::string Decimal(long long value) { return std::to_string(value); }

// Two uppercase digits for each byte, high half first: the bytes 0x0A and 0xFF give "0AFF".
std::string HexBytes(const std::vector<BYTE>& bytes) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  for (BYTE b : bytes) {
    text.push_back(DIGITS[b >> 4]);
    text.push_back(DIGITS[b & 0x0F]);
  }
  return text;
}

// FileTimeToSystemTime yields UTC, hence the closing Z, as in 2024-03-05T07:08:09.010Z. A time it
// cannot convert gives an empty text.
std::string DateTimeText(const FILETIME& time) {
  SYSTEMTIME st{};
  if (!FileTimeToSystemTime(&time, &st)) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond, st.wMilliseconds);
  return text;
}

// Writes one document. It refers to the content and borrows the writer, so both must outlive it,
// and m_ok never returns to true, so a further document needs a new instance.
class TicketWriter {
 public:
  TicketWriter(const XmlTicketContent& content, xmlTextWriterPtr writer) : m_content(content), m_w(writer) {
    // An identifier that resolves to no definition is passed over. Otherwise the definition is
    // selected and its ancestors are marked as on the way, so that the walk can reach it: for
    // media-type inside media-col, media-type is selected and media-col only leads there.
    for (const SettingIdentifier& path : *content.featureSet) {
      const FeatureDefinition* definition = ResolveDefinition(*content.rootDefinition, path);
      if (definition == nullptr) continue;
      m_selected.insert(definition);
      for (const FeatureDefinition* up = definition->parent; up != nullptr; up = up->parent) m_onTheWay.insert(up);
    }
  }

  bool Write(const char* encoding) {
    Check(xmlTextWriterStartDocument(m_w, "1.0", encoding, nullptr));
    Check(xmlTextWriterStartElement(m_w, X("job-ticket")));
    Check(xmlTextWriterWriteAttributeNS(m_w, X("xmlns"), X("xsi"), nullptr, X(XSI_NAMESPACE)));
    Attribute("version", TICKET_VERSION);
    Attribute("feature-set", Decimal(m_content.featureSetNumber));
    Attribute("settings", m_content.currentSettings ? "current" : "default");
    // The root gets no element of its own; its members stand directly under job-ticket. Starting
    // with false leaves the choice to the feature set.
    WriteChildren(*m_content.settings, false);
    Check(xmlTextWriterEndElement(m_w));
    Check(xmlTextWriterEndDocument(m_w));
    return m_ok;
  }

 private:
  // libxml2's writer functions return a negative number on failure. The flag keeps the first
  // failure even if later calls succeed.
  void Check(int result) {
    if (result < 0) m_ok = false;
  }
  void Attribute(const char* name, const std::string& value) {
    Check(xmlTextWriterWriteAttribute(m_w, X(name), X(value.c_str())));
  }
  // Relies on the xsi prefix that Write declares on the root element; the null URI keeps libxml2
  // from declaring it again here.
  void Type(const char* kind) { Check(xmlTextWriterWriteAttributeNS(m_w, X("xsi"), X("type"), nullptr, X(kind))); }
  void Text(const std::string& text) { Check(xmlTextWriterWriteString(m_w, X(text.c_str()))); }

  // Whether the node holds something to write (a value, or for a
  // collection a member or item that does).
  static bool HoldsValue(const SettingsNode& node) {
    // An unsupported setting hides all that lies below it, even specified values.
    if (!node.definition->supported) return false;
    switch (node.definition->kind) {
      case FEATURE_KIND_LIST_OF_FEATURES:
        for (const auto& child : node.children)
          if (HoldsValue(*child)) return true;
        return false;
      case FEATURE_KIND_LIST_OF_VALUES:
        for (const auto& item : node.items)
          if (HoldsValue(*item)) return true;
        return false;
      // WriteNode and WriteValue call std::get without a test of their own, and std::get throws on
      // an empty variant, so a node must pass here before it is written.
      default: return node.specified && !std::holds_alternative<std::monostate>(node.value);
    }
  }

  // The members of a collection: all of them inside a selected setting,
  // else the selected ones and those that lead to one.
  void WriteChildren(const SettingsNode& collection, bool whole) {
    for (const auto& child : collection.children) {
      // A selected member passes true down, so everything below it is written. One that only leads
      // to a selected setting passes false, and its own members are filtered again.
      const bool selected = whole || m_selected.count(child->definition) != 0;
      if (!selected && m_onTheWay.count(child->definition) == 0) continue;
      if (!HoldsValue(*child)) continue;
      WriteNode(*child, ElementName(child->Feature()), selected);
    }
  }

  static std::string ElementName(int feature) {
    const std::u16string name = NameRegistry::Instance().FeatureName(feature);
    return IsXmlElementName(name) ? XmlTextFromUtf16(name) : std::string("feature");
  }

  void WriteNode(const SettingsNode& node, const std::string& element, bool whole) {
    Check(xmlTextWriterStartElement(m_w, X(element.c_str())));
    const FeatureDefinition& definition = *node.definition;
    if (definition.kind == FEATURE_KIND_OPTION) {
      // syntax comes first: the ticket's readers look for it right after
      // the element's name.
      const int value = std::get<int>(node.value);
      const std::u16string name = NameRegistry::Instance().ValueName(value);
      // "two-sided-long-edge" is marked as a keyword, a name with a space as "name". An empty name
      // also gives "name", and the number then stands as the text.
      Attribute("syntax", IsXmlKeyword(name) ? "keyword" : "name");
      Type("option");
      Attribute("feature", Decimal(definition.id));
      Attribute("value", Decimal(value));
      Text(name.empty() ? Decimal(value) : XmlTextFromUtf16(name));
    } else {
      WriteValue(node, whole);
    }
    Check(xmlTextWriterEndElement(m_w));
  }

  void WriteValue(const SettingsNode& node, bool whole) {
    const FeatureDefinition& definition = *node.definition;
    const FeatureValue& value = node.value;
    switch (definition.kind) {
      case FEATURE_KIND_BOOLEAN:
        Type("boolean");
        Attribute("feature", Decimal(definition.id));
        Text(std::get<bool>(value) ? "true" : "false");
        break;
      case FEATURE_KIND_INTEGER:
        Type("integer");
        Attribute("feature", Decimal(definition.id));
        Text(Decimal(std::get<int>(value)));
        break;
      case FEATURE_KIND_DIMENSION:
        Type("dimension");
        Attribute("feature", Decimal(definition.id));
        Attribute("units", "micrometres");
        // The length is converted whatever unit it was set in, so that it matches the fixed units
        // attribute.
        Text(Decimal(std::get<DimensionValue>(value).length.GetValue(Dimension::UNITS_MICROMETERS).GetLongValue(0.5)));
        break;
      case FEATURE_KIND_STRING:
        Type("text");
        Attribute("feature", Decimal(definition.id));
        Text(XmlTextFromUtf16(std::get<std::u16string>(value)));
        break;
      case FEATURE_KIND_BYTES:
        Type("bytes");
        Attribute("feature", Decimal(definition.id));
        Text(HexBytes(std::get<std::vector<BYTE>>(value)));
        break;
      case FEATURE_KIND_DATE_TIME:
        Type("date-time");
        Attribute("feature", Decimal(definition.id));
        Text(DateTimeText(std::get<DateTimeValue>(value).time));
        break;
      case FEATURE_KIND_RESOLUTION: {
        const Resolution& resolution = std::get<Resolution>(value);
        Type("resolution");
        Attribute("feature", Decimal(definition.id));
        Attribute("cross-feed", Decimal(resolution.GetCrossFeedValue()));
        Attribute("feed", Decimal(resolution.GetFeedValue()));
        Attribute("units", resolution.GetUnits() == RESOLUTION_UNITS_DOTS_PER_CENTIMETRE ? "dpcm" : "dpi");
        break;
      }
      case FEATURE_KIND_LIST_OF_FEATURES:
        Type("collection");
        Attribute("feature", Decimal(definition.id));
        WriteChildren(node, whole);
        break;
      case FEATURE_KIND_LIST_OF_VALUES:
        Type("list");
        Attribute("feature", Decimal(definition.id));
        for (const auto& item : node.items)
          if (HoldsValue(*item)) WriteNode(*item, "item", whole || m_selected.count(item->definition) != 0);
        break;
      default: break;
    }
  }

  const XmlTicketContent& m_content;
  xmlTextWriterPtr m_w;
  bool m_ok = true;
  // Both sets compare addresses, so the nodes must point to the very definition objects reached
  // from rootDefinition. Their order does not matter, since the output follows the tree.
  std::set<const FeatureDefinition*> m_selected;
  std::set<const FeatureDefinition*> m_onTheWay;
};

}  // namespace

std::optional<std::string> WriteXmlTicket(const XmlTicketContent& content, const char* encoding) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return std::nullopt;
  xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer, 0);
  if (writer == nullptr) {
    xmlBufferFree(buffer);
    return std::nullopt;
  }
  xmlTextWriterSetIndent(writer, 1);
  const bool ok = TicketWriter(content, writer).Write(encoding);
  xmlFreeTextWriter(writer);  // flushes into the buffer
  std::optional<std::string> bytes;
  // The length comes from the buffer and not from a terminating zero, because UTF-16 text contains
  // zero bytes. The bytes are copied before the buffer is freed.
  if (ok) bytes.emplace(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return bytes;
}

}  // namespace coldra::detail
