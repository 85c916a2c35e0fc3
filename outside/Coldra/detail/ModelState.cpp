/*
 * Builds one data model's definition tree and its two settings trees, and reads and changes them
 * under one recursive lock. A path resolves first to a definition, which decides support and kind,
 * then to a node of the default or current tree, which holds the value with its specified and
 * locked marks. Definitions can grow while the model lives, so both trees must be brought level
 * before a new setting can be written. Write, SetSpecified, AppendItem and DeleteItem work inside
 * an Operation: they post what changed, and delivery waits for the outermost one to end.
 */
#include "outside/Coldra/detail/ModelState.h"

#include <cstdlib>
#include <utility>

#include "outside/Coldra/detail/ModelReports.h"
#include "outside/Coldra/detail/NameRegistry.h"

namespace coldra::detail {

namespace {

const char* KindName(FeatureKind kind) {
  switch (kind) {
    case FEATURE_KIND_LIST_OF_FEATURES: return "list of features";
    case FEATURE_KIND_OPTION: return "option";
    case FEATURE_KIND_BOOLEAN: return "boolean";
    case FEATURE_KIND_INTEGER: return "integer";
    case FEATURE_KIND_DIMENSION: return "dimension";
    case FEATURE_KIND_STRING: return "string";
    case FEATURE_KIND_BYTES: return "bytes";
    case FEATURE_KIND_DATE_TIME: return "date-time";
    case FEATURE_KIND_RESOLUTION: return "resolution";
    case FEATURE_KIND_LIST_OF_VALUES: return "list of values";
    default: return "unknown";
  }
}

// Feature 12 followed by item 2 of feature 7 reads "[12, 7#2]"; an empty path reads "[]".
CQString DescribeSetting(const SettingIdentifier& setting) {
  CQString text(u"[");
  for (int i = 0; i < setting.GetDepth(); ++i) {
    CQString element;
    if (setting.GetItemIndex(i) == SettingIdentifier::NO_INDEX)
      element.Format(u"%s%d", i == 0 ? u"" : u", ", setting.GetFeatureEnum(i));
    else
      element.Format(u"%s%d#%d", i == 0 ? u"" : u", ", setting.GetFeatureEnum(i), setting.GetItemIndex(i));
    text += element;
  }
  text += u"]";
  return text;
}

}  // namespace

// The shared definition stays const. The model works on its own clone of the root, so kinds
// adopted and settings declared later do not reach other models.
ModelState::ModelState(std::shared_ptr<const ModelDefinition> definition, int contextKind,
                       ProductStringLoader* pLoader)
    : m_definition(std::move(definition)),
      m_root(m_definition->root->Clone(nullptr)),
      m_contextKind(contextKind),
      m_featureServices(this),
      m_integrator(this),
      m_capabilitiesIntegrator(this),
      m_constraintsIntegrator(this),
      m_settingsServices(this),
      m_specialPages(this),
      m_cbr(this) {
  m_defaults = SettingsNode::Create(*m_root);
  // Must come before the clone below, so that the current settings start out equal to the
  // defaults.
  ApplyDefaults();
  m_current = m_defaults->Clone();
  m_media = std::make_unique<MediaHandler>(this, *m_definition, pLoader);
  // Only the first character counts: "1" and "10" turn the checks on, "true" does not.
  const char* strict = std::getenv("COLDRA_STRICT_OBSERVER_CHECKS");
  if (strict != nullptr && strict[0] == '1') m_observers.SetStrictChecks(true);
}

ModelState::~ModelState() {
  // What is queued reaches the observers while the model is still whole.
  m_delivery.reset();
}

ModelState::Operation::Operation(ModelState& model) : m_model(model) {
  m_model.m_lock.lock();
  // Counts nested Operations, which the recursive lock itself cannot tell; plain lock guards are
  // not counted.
  ++m_model.m_lockDepth;
}

ModelState::Operation::~Operation() {
  // Decided while the lock is still held, because another thread may change the depth right after
  // the unlock. An inner Operation takes the depth from 2 to 1 and delivers nothing.
  const bool outermost = --m_model.m_lockDepth == 0;
  m_model.m_lock.unlock();
  if (outermost) m_model.DeliverPending();
}

// The pointer leads into the live tree and outlasts the guard, so a caller that changes the
// definition must hold the lock itself, as Write and AppendItem do through their Operation.
FeatureDefinition* ModelState::FindDefinition(const SettingIdentifier& setting) {
  std::lock_guard guard(m_lock);
  return const_cast<FeatureDefinition*>(ResolveDefinition(*m_root, setting));
}

// Takes no lock, so the caller must hold it while using the tree. Every instance but the defaults
// gives the current settings; Write therefore refuses the capabilities instance before it gets
// here.
SettingsNode& ModelState::Tree(int instanceEnum) {
  return instanceEnum == SETTINGS_INSTANCE_DEFAULTS ? *m_defaults : *m_current;
}

// Without fMustBeSupported it is enough that the setting is declared; without
// fAncestorsMustBeSupported only its own flag counts.
bool ModelState::IsSupported(const SettingIdentifier& fullSetting, bool fMustBeSupported,
                             bool fAncestorsMustBeSupported) {
  std::lock_guard guard(m_lock);
  const SettingIdentifier setting = fullSetting.WithoutRoot();
  const FeatureDefinition* definition = ResolveDefinition(*m_root, setting);
  if (definition == nullptr) return false;
  if (!fMustBeSupported) return true;
  if (!definition->supported) return false;
  if (!fAncestorsMustBeSupported) return true;
  // The item definition of a list has the list as its parent, so a setting inside an item is also
  // unsupported when its list is.
  for (const FeatureDefinition* outer = definition->parent; outer != nullptr; outer = outer->parent)
    if (!outer->supported) return false;
  return true;
}

// Walks down from the root and adds what is missing; an empty path answers the root itself.
FeatureDefinition* ModelState::DeclareSetting(const SettingIdentifier& fullSetting) {
  std::lock_guard guard(m_lock);
  const SettingIdentifier setting = fullSetting.WithoutRoot();
  FeatureDefinition* definition = m_root.get();
  bool added = false;
  for (int i = 0; i < setting.GetDepth(); ++i) {
    // A list keeps its features under its item definition. For path [7, 9] with 7 a list, 9 is
    // looked up in the item of 7, not in 7.
    if (definition->kind == FEATURE_KIND_LIST_OF_VALUES) {
      if (!definition->item) {
        definition->item = std::make_unique<FeatureDefinition>();
        definition->item->id = definition->id;
        definition->item->parent = definition;
        definition->item->kind = FEATURE_KIND_LIST_OF_FEATURES;
      }
      definition = definition->item.get();
    }
    FeatureDefinition* child = definition->FindChild(setting.GetFeatureEnum(i));
    if (child == nullptr) {
      // Only a list of features, or a definition whose kind is still open, may get children; an
      // option or a boolean refuses them.
      if (definition->kind != FEATURE_KIND_UNKNOWN && definition->kind != FEATURE_KIND_LIST_OF_FEATURES) return nullptr;
      child = definition->AddChild(setting.GetFeatureEnum(i));
      added = true;
    }
    definition = child;
  }
  // Both settings trees need nodes for the new definitions, or a later Write would find no node
  // for the setting.
  if (added) SyncTrees();
  return definition;
}

// A kind is given once and then stays: asking a boolean to become an option answers false.
// FEATURE_KIND_UNKNOWN makes no demand and is accepted. The caller must hold the lock.
bool ModelState::AdoptKind(FeatureDefinition& definition, FeatureKind kind) {
  if (kind == FEATURE_KIND_UNKNOWN || definition.kind == kind) return true;
  if (definition.kind != FEATURE_KIND_UNKNOWN) return false;
  definition.kind = kind;
  if (kind == FEATURE_KIND_LIST_OF_VALUES && !definition.item) {
    // The new item has no kind yet; AppendItem gives it one with the first item of a known kind.
    definition.item = std::make_unique<FeatureDefinition>();
    definition.item->id = definition.id;
    definition.item->parent = &definition;
  }
  return true;
}

void ModelState::SyncTrees() {
  m_defaults->AddMissingChildren();
  m_current->AddMissingChildren();
}

// FEATURE_KIND_UNKNOWN stands both for a setting that is not declared and for one whose kind is
// still open.
FeatureKind ModelState::KindOf(const SettingIdentifier& setting) {
  std::lock_guard guard(m_lock);
  const FeatureDefinition* definition = ResolveDefinition(*m_root, setting);
  return definition == nullptr ? FEATURE_KIND_UNKNOWN : definition->kind;
}

bool ModelState::Read(const char* method, int instanceEnum, const SettingIdentifier& setting, FeatureKind kind,
                      bool fDefault, int assertionMode, FeatureValue& value) {
  std::lock_guard guard(m_lock);
  // Cleared first, so that no failing path leaves an old value with the caller.
  value = std::monostate();
  const FeatureDefinition* definition = ResolveDefinition(*m_root, setting);
  if (definition == nullptr || !IsSupported(setting)) {
    if (assertionMode == ASSERT_IF_UNSUPPORTED) {
      CQString message;
      message.Format(u"The setting %s is not supported by this model.", DescribeSetting(setting).GetString());
      COLDRA_REPORT_ASSERTION(method, "IsFeatureSupported(setting)", message);
    }
    return false;
  }
  // Checked only when both kinds are known. A mismatch is reported whatever the assertionMode,
  // which governs the report on unsupported settings alone.
  if (kind != FEATURE_KIND_UNKNOWN && definition->kind != FEATURE_KIND_UNKNOWN && definition->kind != kind) {
    CQString message;
    message.Format(u"The setting %s is of kind %S, not %S.", DescribeSetting(setting).GetString(),
                   KindName(definition->kind), KindName(kind));
    COLDRA_REPORT_ASSERTION(method, "kind of setting", message);
    return false;
  }
  // fDefault overrides instanceEnum and reads the defaults.
  SettingsNode* node = ResolveNode(fDefault ? *m_defaults : Tree(instanceEnum), setting);
  // A setting that is unspecified or holds no value is a normal answer, so it is not reported.
  if (node == nullptr || !node->specified || std::holds_alternative<std::monostate>(node->value)) return false;
  value = node->value;
  return true;
}

// Each check that fails reports under the caller's method name and returns false with the value,
// the marks and the observers untouched.
bool ModelState::Write(const char* method, int instanceEnum, const SettingIdentifier& setting, FeatureKind kind,
                       const FeatureValue& value, bool specified, bool locked) {
  Operation operation(*this);
  if (instanceEnum == SETTINGS_INSTANCE_CAPABILITIES) {
    COLDRA_REPORT_ASSERTION(method, "instance != SETTINGS_INSTANCE_CAPABILITIES",
                            CQString(u"The capabilities hold no values to set; use the capabilities integrator."));
    return false;
  }
  FeatureDefinition* definition = FindDefinition(setting);
  if (definition == nullptr || !IsSupported(setting)) {
    CQString message;
    message.Format(u"The setting %s is not supported by this model; the value is not set.",
                   DescribeSetting(setting).GetString());
    COLDRA_REPORT_ASSERTION(method, "IsFeatureSupported(setting)", message);
    return false;
  }
  // The first write with a known kind settles the kind of a setting that had none; later writes
  // must match it.
  if (!AdoptKind(*definition, kind)) {
    CQString message;
    message.Format(u"The setting %s is of kind %S, not %S; the value is not set.", DescribeSetting(setting).GetString(),
                   KindName(definition->kind), KindName(kind));
    COLDRA_REPORT_ASSERTION(method, "kind of setting", message);
    return false;
  }
  SettingIdentifier canonical;
  SettingsNode& root = Tree(instanceEnum);
  SettingsNode* node = ResolveNode(root, setting, &canonical);
  if (node == nullptr) {
    CQString message;
    message.Format(u"The settings hold no item at %s; the value is not set.", DescribeSetting(setting).GetString());
    COLDRA_REPORT_ASSERTION(method, "item exists", message);
    return false;
  }
  // Compared before the node is overwritten. Writing the same value with the same marks still
  // returns true but posts no change.
  const bool changed = !(node->value == value) || node->specified != specified || node->locked != locked;
  node->value = value;
  node->specified = specified;
  node->locked = locked;
  if (specified) MarkAncestorsSpecified(root, canonical);
  if (changed) PostChange(instanceEnum, canonical, FEATURE_CHANGE_VALUE);
  return true;
}

// Changes the marks and leaves the value alone, so a node marked specified without a value still
// makes Read answer false.
bool ModelState::SetSpecified(const char* method, int instanceEnum, const SettingIdentifier& setting, bool specified,
                              bool locked) {
  Operation operation(*this);
  if (instanceEnum == SETTINGS_INSTANCE_CAPABILITIES || !IsSupported(setting)) {
    CQString message;
    message.Format(u"The setting %s cannot be marked: it is not supported by this model.",
                   DescribeSetting(setting).GetString());
    COLDRA_REPORT_ASSERTION(method, "IsFeatureSupported(setting)", message);
    return false;
  }
  SettingIdentifier canonical;
  SettingsNode& root = Tree(instanceEnum);
  SettingsNode* node = ResolveNode(root, setting, &canonical);
  if (node == nullptr) return false;
  const bool changed = node->specified != specified || node->locked != locked;
  node->specified = specified;
  node->locked = locked;
  if (specified) MarkAncestorsSpecified(root, canonical);
  if (changed) PostChange(instanceEnum, canonical, FEATURE_CHANGE_VALUE);
  return true;
}

bool ModelState::IsSpecified(int instanceEnum, const SettingIdentifier& setting, bool* pLocked) {
  std::lock_guard guard(m_lock);
  // Set before the early returns, so the caller gets a defined answer for unsupported settings
  // too.
  if (pLocked != nullptr) *pLocked = false;
  if (!IsSupported(setting)) return false;
  SettingsNode* node = ResolveNode(Tree(instanceEnum), setting);
  if (node == nullptr) return false;
  if (pLocked != nullptr) *pLocked = node->locked;
  return node->specified;
}

// Starts at the parent and stops before the root: for [3, 8, 2] it marks [3, 8], then [3]. It
// posts nothing for them, and clearing a setting's mark does not clear theirs.
void ModelState::MarkAncestorsSpecified(SettingsNode& root, const SettingIdentifier& canonical) {
  SettingIdentifier outer = canonical.GetParent();
  while (!outer.IsEmpty()) {
    if (SettingsNode* node = ResolveNode(root, outer)) node->specified = true;
    outer = outer.GetParent();
  }
}

// Matches the name or the display text without regard to case; when several values match, the
// first in the definition's order wins.
int ModelState::OptionValueByName(const SettingIdentifier& setting, const CQString& name) {
  std::lock_guard guard(m_lock);
  const FeatureDefinition* definition = ResolveDefinition(*m_root, setting);
  if (definition == nullptr) return VAL_UNSPECIFIED;
  const NameRegistry& names = NameRegistry::Instance();
  for (int value : definition->optionValues) {
    if (name.CompareNoCase(names.ValueName(value)) == 0 || name.CompareNoCase(names.ValueDisplay(value)) == 0)
      return value;
  }
  return VAL_UNSPECIFIED;
}

// Zero can mean an empty list, an unsupported setting or one that is not a list.
unsigned int ModelState::ItemCount(int instanceEnum, const SettingIdentifier& list) {
  std::lock_guard guard(m_lock);
  if (!IsSupported(list)) return 0;
  SettingsNode* node = ResolveNode(Tree(instanceEnum), list);
  if (node == nullptr || node->definition->kind != FEATURE_KIND_LIST_OF_VALUES) return 0;
  return static_cast<unsigned int>(node->items.size());
}

int ModelState::AppendItem(const char* method, int instanceEnum, const SettingIdentifier& list, FeatureKind kind) {
  Operation operation(*this);
  FeatureDefinition* definition = FindDefinition(list);
  // The order matters: the null check guards the later uses, and for a setting without a kind the
  // first AdoptKind makes the item definition that the second one works on.
  if (definition == nullptr || !IsSupported(list) || instanceEnum == SETTINGS_INSTANCE_CAPABILITIES ||
      !AdoptKind(*definition, FEATURE_KIND_LIST_OF_VALUES) || !AdoptKind(*definition->item, kind)) {
    CQString message;
    message.Format(u"No %S item can be added to the setting %s.", KindName(kind), DescribeSetting(list).GetString());
    COLDRA_REPORT_ASSERTION(method, "list of values", message);
    return -1;
  }
  SettingIdentifier canonical;
  SettingsNode& root = Tree(instanceEnum);
  SettingsNode* node = ResolveNode(root, list, &canonical);
  if (node == nullptr) return -1;
  node->items.push_back(SettingsNode::Create(*definition->item));
  // Adding an item makes the list specified, and its ancestors with it, while the new item keeps
  // its own marks.
  node->specified = true;
  MarkAncestorsSpecified(root, canonical);
  PostChange(instanceEnum, canonical, FEATURE_CHANGE_VALUE);
  // The new item is the last, so a list that now holds 3 items answers 2. This is worked out
  // before the Operation ends and observers can react.
  return static_cast<int>(node->items.size()) - 1;
}

bool ModelState::DeleteItem(int instanceEnum, const SettingIdentifier& list, unsigned int index) {
  Operation operation(*this);
  SettingIdentifier canonical;
  SettingsNode* node = ResolveNode(Tree(instanceEnum), list, &canonical);
  if (node == nullptr || node->definition->kind != FEATURE_KIND_LIST_OF_VALUES || index >= node->items.size())
    return false;
  // Later items move down: after item 1 of three is deleted, the former item 2 is item 1, so
  // indexes kept by callers go stale. An emptied list keeps its specified mark.
  node->items.erase(node->items.begin() + index);
  PostChange(instanceEnum, canonical, FEATURE_CHANGE_VALUE);
  return true;
}

}  // namespace coldra::detail
