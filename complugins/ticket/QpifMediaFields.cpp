// Media settings of the ticket: the media types that products M123 and M128
// name by their own values, the size of separator sheets that do not name
// one, and the media value 177 that follows 163.
#include "complugins/job/RenBase.h"
#include "complugins/ticket/QpifOutputFieldGroups.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/ProductData.h"

namespace qpifoutput {

namespace {

using namespace qpif;

// These numbers form nested paths: 175 is reached through 210, which is itself looked up in 197,
// in 198 and in each item of lists 199 and 200. The separator sheets reach their own 210 through
// 739 and 743.
constexpr int FEAT_EFFECTIVE_MEDIA = 477;
constexpr int FEAT_MEDIA_COL = 210;
constexpr int FEAT_MEDIA_TYPE = 175;
constexpr int FEAT_CUSTOM_SIZE = 164;
constexpr int FEAT_WIDTH = 172;
constexpr int FEAT_LENGTH = 173;
constexpr int FEAT_PAGE_SIZE = 168;
constexpr int FEAT_MEDIA_VALUE = 177;
constexpr int FEAT_MEDIA_VALUE_SOURCE = 163;
constexpr int FEAT_FIRST_MEDIA = 197;
constexpr int FEAT_SECOND_MEDIA = 198;
constexpr int FEAT_MEDIA_LIST_B = 199;
constexpr int FEAT_MEDIA_LIST_A = 200;
constexpr int FEAT_MEDIA_TYPE_SCOPE = 272;
constexpr int FEAT_SEPARATOR_SHEETS = 739;
constexpr int FEAT_SEPARATOR_KIND = 740;
constexpr int FEAT_SEPARATOR_MEDIA = 743;
constexpr int VAL_SCOPE_FIRST = 7761;
constexpr int VAL_SCOPE_SECOND = 7762;
constexpr int VAL_SCOPE_BOTH = 7763;
constexpr int VAL_SCOPE_ALL = 7764;
constexpr int VAL_SEPARATOR_OWN_MEDIA = 9666;

// A missing product matches no id. Callers that use the answer in the negative have to test for a
// null product themselves.
bool IsProduct(const OutputFieldInputs& in, std::initializer_list<const char16_t*> ids) {
  if (in.pProduct == nullptr) return false;
  const CQString id = in.pProduct->GetPrinterProductUniqueId();
  for (const char16_t* candidate : ids)
    if (id == CQString(candidate)) return true;
  return false;
}

void TranslateMediaType(OptionFeatureRef mediaType) {
  // Reads the setting and writes the translated value back to the same place. Running it twice on
  // one setting would send an already translated value through the translation again.
  mediaType.SetValue(ValueId(RenBase::TranslateMediaTypeValue(mediaType.GetValue().GetValueEnum())), true, false);
}

void TranslateListItems(const FeatureServices& services, int list) {
  const ListOfValuesRef items = services.GetListOfValues(SettingIdentifier(list));
  // The count is taken once, which holds because the loop changes values inside the items and
  // neither adds nor removes any. An empty list does nothing.
  const unsigned int count = items.GetNumItems();
  for (unsigned int i = 0; i < count; ++i)
    TranslateMediaType(
        items.GetListOfFeatures(i).GetOptionFeatureFromContext(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_TYPE)));
}

}  // namespace

void ApplyMediaTypeTranslation(const OutputFieldInputs& in) {
  if (!IsProduct(in, {u"M123", u"M128"})) return;
  const FeatureServices& services = *in.pServices;
  const int scope = OptionValue(services, SettingIdentifier(FEAT_MEDIA_TYPE_SCOPE));
  // The scope picks which of the two single settings is translated: 7761 only 197, 7762 only 198,
  // and 7763 or 7764 both. With another scope neither is touched, but the two lists below are
  // translated whatever the scope is.
  if (scope == VAL_SCOPE_FIRST || scope == VAL_SCOPE_BOTH || scope == VAL_SCOPE_ALL)
    TranslateMediaType(services.GetOptionFeature(SettingIdentifier(FEAT_FIRST_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_TYPE)));
  if (scope == VAL_SCOPE_SECOND || scope == VAL_SCOPE_BOTH || scope == VAL_SCOPE_ALL)
    TranslateMediaType(services.GetOptionFeature(SettingIdentifier(FEAT_SECOND_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_TYPE)));
  TranslateListItems(services, FEAT_MEDIA_LIST_A);
  TranslateListItems(services, FEAT_MEDIA_LIST_B);
}

void ApplySeparatorMediaSize(const OutputFieldInputs& in) {
  const FeatureServices& services = *in.pServices;
  // The size is filled in only for separator sheets of kind 9666 whose page size is unspecified. A
  // named size is kept, and the support test comes first so that the nested settings are not read
  // on a model without separator sheets.
  if (!IsSupported(services, SettingIdentifier(FEAT_SEPARATOR_SHEETS)) ||
      OptionValue(services, SettingIdentifier(FEAT_SEPARATOR_SHEETS, FEAT_SEPARATOR_KIND)) != VAL_SEPARATOR_OWN_MEDIA ||
      OptionValue(services,
                  SettingIdentifier(FEAT_SEPARATOR_SHEETS, FEAT_SEPARATOR_MEDIA, FEAT_MEDIA_COL, FEAT_PAGE_SIZE)) !=
          VAL_UNSPECIFIED)
    return;
  // Separator sheets of no named size take the job's own paper.
  services.GetFeature(SettingIdentifier(FEAT_SEPARATOR_SHEETS, FEAT_SEPARATOR_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE))
      .SetIsSpecified(true, false);
  // Width and length are copied independently, so a job paper that gives only one of them still
  // passes that one on.
  for (int side : {FEAT_WIDTH, FEAT_LENGTH}) {
    Dimension size;
    // A side the job's paper does not give is left as it is, not written
    // as nothing.
    if (!services.GetDimensionFeature(SettingIdentifier(FEAT_EFFECTIVE_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE, side))
             .GetValue(size, QUIET_IF_UNSUPPORTED))
      continue;
    services
        .GetDimensionFeature(
            SettingIdentifier(FEAT_SEPARATOR_SHEETS, FEAT_SEPARATOR_MEDIA, FEAT_MEDIA_COL, FEAT_CUSTOM_SIZE, side))
        .SetValue(size, true, false);
  }
}

void ApplyMediaValueCopy(const OutputFieldInputs& in) {
  // The null test cannot be left to IsProduct: it answers false for a missing product, which here
  // would let the copy go ahead.
  if (in.pProduct == nullptr || IsProduct(in, {u"M127", u"M124", u"M122"})) return;
  const FeatureServices& services = *in.pServices;
  const SettingIdentifier target(FEAT_MEDIA_COL, FEAT_MEDIA_VALUE);
  // A value already specified for 177 is kept; the one from 163 only fills the gap.
  if (!IsSpecified(services, target))
    SetOption(services, target, OptionValue(services, SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_VALUE_SOURCE)));
}

}  // namespace qpifoutput
