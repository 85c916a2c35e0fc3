// The job's settings carried between the devmode's document-properties list
// (item 1 of the private devmode, the data model's persistent attributes)
// and the current settings of a data model: into the model before it
// settles them, and the settled values back into the list.
//
// Only settings the model supports move, in either direction; option,
// boolean, integer, string and dimension entries, at the top level and one
// collection deep (a setting (a, b) is entry b of collection a). Other
// entries (dates, bytes, paper sizes, deeper collections) stay as they are.
#pragma once

class AttributeBytesIndexedList;
class FeatureServices;

// Writes each entry of the list into the model's current settings: a
// specified entry as a specified value, an unspecified one as unspecified.
void ApplyDevmodeSettingsToModel(const AttributeBytesIndexedList& list, FeatureServices& featureServices);

// Replaces each entry of the list by the model's current value of its
// setting; entries of settings the model does not support keep their bytes.
// True when any entry changed.
bool WriteModelSettingsToDevmodeList(FeatureServices& featureServices, AttributeBytesIndexedList& list);
