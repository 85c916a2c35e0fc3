// Group 2 of the finishing positions: staple and punch selections turned
// into the positions the device must use for the sheet in its feed
// direction.
#include <optional>
#include <string_view>

#include "complugins/job/RenBase.h"
#include "complugins/ticket/FinishingGroups.h"
#include "complugins/ticket/FinishingSettings.h"
#include "outside/Brannel/ProductData.h"

namespace ticket {

namespace {


bool IsStapleValue(int value) {
  switch (value) {
    case 6254:
    case 6258:
    case 6285:
    case 6295:
    case 11257:
    case 11260:
      return true;
    default:
      return false;
  }
}

bool IsPunchValue(int value) { return value == 6270 || value == 6271 || value == 6272 || value == 6299; }

// Tab stock on a product that takes media long edge first only: Letter and
// A4 tab sheets, as given (width, then length).
bool IsTabStock(const ProductData& product, const FinishingSheetSize& sheet) {
  return product.IsMediaLefOnly() && ((sheet.width == 2286 && sheet.length == 2794) ||
                                      (sheet.width == 2230 && sheet.length == 2970));
}

// The staple value for the position word; nullopt leaves the item alone.
// The variants 11257 and 11260 keep to their own family of values.
std::optional<int> StapleForWord(std::u16string_view word, int value, int option840, bool fTabStock) {
  const bool corner = value == 11257;
  const bool dual = value == 11260;
  if (word == u"BOTTOMLEFT") {
    if (option840 == VAL_UNSPECIFIED) return corner ? 11257 : 6254;
    return corner ? 11258 : 6255;
  }
  if (word == u"TOPLEFT") return corner ? 11257 : 6254;
  if (word == u"LEFTDUAL") return dual ? 11260 : 6258;
  // A dual staple on tab stock stays on the left.
  if (word == u"BOTTOMDUAL") return fTabStock ? (dual ? 11260 : 6258) : (dual ? 11261 : 6261);
  if (word == u"TOPDUAL") return fTabStock ? (dual ? 11260 : 6258) : (dual ? 11259 : 6259);
  if (word == u"LEFTQUAD") return 6291;
  if (word == u"BOTTOMQUAD") return 6294;
  if (word == u"TOPQUAD") return 6292;
  if (word == u"LEFTMULTI") return 6295;
  if (word == u"BOTTOMMULTI") return 6298;
  if (word == u"TOPMULTI") return 6296;
  return std::nullopt;
}

int PunchForWord(std::u16string_view word) {
  if (word == u"LEFT") return 6266;
  if (word == u"TOP") return 6267;
  if (word == u"BOTTOM") return 6268;
  return VAL_UNSPECIFIED;
}

}  // namespace

void ApplyStapleAndPunchPositions(FeatureServices& services, const ProductData* pProduct,
                                  const FinishingJobFacts& facts) {
  if (pProduct == nullptr || pProduct->GetFinisherType() || !pProduct->IsQCPTSupported()) return;
  const FinishingSheetSize& sheet = facts.sheet;
  const bool tabStock = IsTabStock(*pProduct, sheet);
  ListOfValuesRef finishings = services.GetListOfValues(SettingIdentifier(FEAT_FINISHINGS));
  // Position items added for punches go behind the list's end and are not
  // visited.
  const unsigned int count = finishings.GetNumItems();
  for (unsigned int index = 0; index < count; ++index) {
    OptionFeatureRef item = finishings.GetOptionFeature(index);
    const int value = item.GetValue().GetValueEnum();
    if (IsStapleValue(value)) {
      const CQString word = RenBase::GetStaplePositionWord(value, sheet.width, sheet.length, facts.effectiveOrientation,
                                                           facts.option840, facts.sides, true);
      if (const std::optional<int> staple = StapleForWord(word.View(), value, facts.option840, tabStock))
        item.SetValue(ValueId(*staple), true, false);
    } else if (IsPunchValue(value)) {
      const CQString word = RenBase::GetPunchPositionWord(value, sheet.width, sheet.length, facts.effectiveOrientation,
                                                          facts.option840, facts.sides);
      finishings.CreateOptionFeature().SetValue(ValueId(PunchForWord(word.View())), true, false);
    }
  }
}

}  // namespace ticket
