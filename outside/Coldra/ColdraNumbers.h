// The data model's fixed numbers: the plain integers that the callers
// compare with (unspecified value, settings instances, change kinds,
// page-size types, units, comparisons and the assertion modes of the
// typed getters).
#pragma once

// The value that means "not set" everywhere in the data model.
constexpr int VAL_UNSPECIFIED = 5001;
// Values made at run time (custom page sizes, user-defined values) are
// numbered from here upwards, per process.
constexpr int VAL_FIRST_DYNAMIC_ENUM_VALUE = 11349;
// The root of the job's settings: a path that starts with this feature names
// the same setting as the path without it ([2, 46] is [46]).
constexpr int FEAT_JOB_SETTINGS_ROOT = 2;

// The three settings instances of a model.
enum SettingsInstanceEnum {
  SETTINGS_INSTANCE_CURRENT = 23002,       // the current settings
  SETTINGS_INSTANCE_DEFAULTS = 23003,      // the default settings
  SETTINGS_INSTANCE_CAPABILITIES = 23004,  // the capabilities (what the device offers)
};

// What changed about a setting.
enum FeatureChangeEnum {
  FEATURE_CHANGE_VALUE = 22003,    // its value (or, in the capabilities, what it offers)
  FEATURE_CHANGE_SUPPORT = 22007,  // whether the device has it at all
};

// The kind of a feature. A list of values holds items of one kind; its
// GetReferenceType answers that kind (FEATURE_KIND_LIST_OF_FEATURES = 1 for
// the lists of feature lists).
enum FeatureKind {
  FEATURE_KIND_UNKNOWN = 0,  // declared without a kind; the first typed write decides
  FEATURE_KIND_LIST_OF_FEATURES = 1,
  FEATURE_KIND_OPTION = 2,
  FEATURE_KIND_BOOLEAN = 3,
  FEATURE_KIND_INTEGER = 4,
  FEATURE_KIND_DIMENSION = 5,
  FEATURE_KIND_STRING = 6,
  FEATURE_KIND_BYTES = 7,
  FEATURE_KIND_DATE_TIME = 8,
  FEATURE_KIND_RESOLUTION = 9,
  FEATURE_KIND_LIST_OF_VALUES = 10,
};

// How a typed getter treats a feature that the device does not have: mode 1
// reports a failed assertion, mode 4 answers "no value" quietly. Either way
// the getter answers false.
enum UnsupportedFeatureAssertionMode {
  ASSERT_IF_UNSUPPORTED = 1,
  QUIET_IF_UNSUPPORTED = 4,
};

// Page-size types (PageSizeTypeEnum): what kind of paper an entry of the
// page-size dictionary is, and the groups of kinds that lookups may ask for.
enum PageSizeTypeEnum {
  PAGE_SIZE_TYPE_STANDARD = 25001,       // a standard paper size
  PAGE_SIZE_TYPE_ENVELOPE = 25002,       // a standard envelope
  PAGE_SIZE_TYPE_CUSTOM = 25003,         // a named custom size the user saved
  PAGE_SIZE_TYPE_MS_FORM = 25004,        // a Windows form added from the forms database
  PAGE_SIZE_TYPE_MS_USER_FORM = 25005,   // a form that a Windows user added
  PAGE_SIZE_TYPE_DEVICE_ONLY = 25006,    // a size the device knows that is not offered as paper
  PAGE_SIZE_TYPE_TRANSIENT = 25007,      // a size an application gave by its dimensions
  PAGE_SIZE_TYPE_USER_DEFINED = 25008,   // the user-defined size of the paper list
  PAGE_SIZE_GROUP_CUSTOM = 25009,        // 25003, 25005, 25007, 25008
  PAGE_SIZE_GROUP_STANDARD = 25010,      // 25001, 25002
  PAGE_SIZE_GROUP_STANDARD_AND_FORMS = 25011,  // 25001, 25002, 25004
  PAGE_SIZE_GROUP_PAPER_AND_FORMS = 25012,     // 25001, 25004
};

// Display units of page sizes (values of the units setting (210, 238)).
enum PageSizeUnitsEnum {
  VAL_UNITS_OF_FORM = 7490,   // the unit in which the form was given
  VAL_UNITS_METRIC = 7491,    // millimetres
  VAL_UNITS_ENGLISH = 7492,   // inches
};

// How a constraint's condition compares a setting.
enum ConditionComparisonEnum {
  COMPARISON_EQUAL = 27001,   // the setting holds the value
  COMPARISON_IN_SET = 27002,  // the setting holds one of the values
};

// How a condition counts a setting that the device does not have.
enum UnsupportedFeatureTreatment {
  UNSUPPORTED_FEATURE_FAILS_CONDITION = 0,
  UNSUPPORTED_FEATURE_MEETS_CONDITION = 1,
};

// Constraint option: while the constraint holds, its constrained values are
// taken out of the option capabilities instead of being offered as
// constrained.
constexpr int CONSTRAINT_OPTION_REMOVE_CAPABILITY = 31;

// Units of a Resolution.
enum ResolutionUnitsEnum {
  RESOLUTION_UNITS_DOTS_PER_INCH = 3,
  RESOLUTION_UNITS_DOTS_PER_CENTIMETRE = 4,
};
