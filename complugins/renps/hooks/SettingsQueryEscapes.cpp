/*
 * Serves the settings queries that arrive as private escapes. AnswerSettingsQuery turns away ids
 * that are not queries, reads the first 32-bit number of the input and switches on the escape id.
 * Some queries copy a value into the caller's output buffer and return a status; the others return
 * the value itself, so there the result and the failure code share one ULONG. The media queries go
 * through MediaCollection to reach the nested paper collection, and the two area answers pack
 * width and length into one number. No state is kept between calls.
 */
#include "complugins/renps/hooks/SettingsQueryEscapes.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdevEscapeCodes.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/ProductData.h"

namespace ddihook {

namespace {

// The two collections a paper query may name: the effective media and the
// media the job asked for.
constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;
constexpr AttributeBytesFeatureId FEAT_MEDIA = 478;
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_MEDIA_CUSTOM_SIZE = 164;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 168;
// The colour-change permission answers from the product, not the job.
constexpr AttributeBytesFeatureId FEAT_ALLOW_COLOR_CHANGE = 776;
// The largest number 16 bits can hold, kept as a double so that it compares directly with a side
// before that side becomes an integer.
constexpr double PACKED_SIDE_MAX = 65535;

// The 32-bit number at the start of the input; none when it is missing or
// shorter than 4 bytes.
std::optional<DWORD> InputNumber(ULONG cjIn, PVOID pvIn, size_t index = 0) {
  // The index counts 32-bit numbers, not bytes: index 0 needs 4 bytes of input, index 1 needs 8.
  if (pvIn == nullptr || cjIn < (index + 1) * sizeof(DWORD)) return std::nullopt;
  DWORD value = 0;
  // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
  std::memcpy(&value, static_cast<const BYTE*>(pvIn) + index * sizeof(DWORD), sizeof value);
  return value;
}

bool HasOutput(ULONG cjOut, PVOID pvOut, size_t needed) { return pvOut != nullptr && cjOut >= needed; }

// The media collection (210) of collection 477 or 478 of the job.
bool MediaCollection(QDevmode& job, DWORD collectionId, AttributeBytesIndexedList& media) {
  // The id comes straight from the caller's input, so anything but the two media collections is
  // turned away before the job is searched.
  if (collectionId != FEAT_EFFECTIVE_COL && collectionId != FEAT_MEDIA) return false;
  AttributeBytesIndexedList collection;
  return job.GetCollectionFromAttributeBytes(static_cast<AttributeBytesFeatureId>(collectionId), collection) &&
         collection.GetCollection(FEAT_MEDIA_COL, media);
}

// A side in tenths of a millimetre, rounded as the devmode's paper fields
// are; none when it does not fit the 16 bits it is packed into.
std::optional<DWORD> PackedSide(const Dimension& side) {
  const Number tenths = side.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER);
  const double value = tenths.GetDoubleValue();
  // Tested before the integer conversion so that NaN, infinity or a huge number never reaches it.
  // The slack of 1.0 leaves borderline sides to the test after rounding: 65535.3 passes here,
  // 65537 does not.
  if (!std::isfinite(value) || value < 0 || value > PACKED_SIDE_MAX + 1.0) return std::nullopt;
  const int rounded = tenths.GetIntValue(0.499999);
  if (rounded < 0 || rounded > PACKED_SIDE_MAX) return std::nullopt;
  return static_cast<DWORD>(rounded);
}

ULONG PaperSize(QDevmode& job, DWORD collectionId) {
  AttributeBytesIndexedList media;
  Dimension width;
  Dimension length;
  if (!MediaCollection(job, collectionId, media) || !media.GetPaperSizeValues(FEAT_MEDIA_CUSTOM_SIZE, width, length)) {
    return QLV_ESC_ANSWER_FAILED;
  }
  const std::optional<DWORD> packedWidth = PackedSide(width);
  const std::optional<DWORD> packedLength = PackedSide(length);
  if (!packedWidth || !packedLength) return QLV_ESC_ANSWER_FAILED;
  // A sheet of 210 by 297 mm has sides 2100 and 2970 and gives 0x0B9A0834. Both sides are already
  // known to fit 16 bits, so neither can spill into the other.
  return *packedWidth | (*packedLength << 16);
}

ULONG PageSizeOption(QDevmode& job, DWORD collectionId) {
  AttributeBytesIndexedList media;
  if (!MediaCollection(job, collectionId, media)) return QLV_ESC_ANSWER_FAILED;
  CQString newIdText;
  bool fFound = false;
  // The call hands back a text as well, which is dropped; fFound alone decides between value and
  // failure.
  const LONG value = media.GetOptionValueOrNewId(FEAT_MEDIA_SIZE, newIdText, &fFound);
  return fFound ? static_cast<ULONG>(value) : QLV_ESC_ANSWER_FAILED;
}

ULONG ImageableArea(PDEVOBJ pdevobj, QOemPdevPs& state, QDevmode& job, DWORD width, DWORD length) {
  // The layout's imageable origin (x, y) and area (width, length).
  LONG area[4] = {0, 0, static_cast<LONG>(width), static_cast<LONG>(length)};
  // Neither flag is read afterwards. The area starts out as the full paper size, so a width or
  // length that the handler leaves alone comes back as it was asked.
  BOOL fDone = FALSE;
  bool fFound = false;
  LayoutFeatureManager::Handle_GetPDEVAdjustment_PDEV_ADJUST_IMAGEABLE_ORIGIN_AREA_TYPE(
      state.m_pProductData, job, pdevobj, area, sizeof area, &fDone, &fFound);
  // The mask keeps a negative width, or one above 65535, from overwriting the length in the high
  // half.
  return (static_cast<DWORD>(area[2]) & 0xFFFF) | (static_cast<DWORD>(area[3]) << 16);
}

}  // namespace

ULONG AnswerSettingsQuery(PDEVOBJ pdevobj, QOemPdevPs& state, QDevmode& job, ULONG iEsc, ULONG cjIn, PVOID pvIn,
                          ULONG cjOut, PVOID pvOut) {
  // The excluded id lies inside the range that IsSettingsQueryEscape accepts, so it needs a test
  // of its own.
  if (iEsc == ESCAPE_QUERY_NOT_A_QUERY || !IsSettingsQueryEscape(iEsc)) return QLV_ESC_ANSWER_NOT_HANDLED;
  const std::optional<DWORD> input = InputNumber(cjIn, pvIn);
  if (!input) return QLV_ESC_ANSWER_FAILED;
  const auto feature = static_cast<AttributeBytesFeatureId>(*input);
  bool fFound = false;
  switch (iEsc) {
    case ESCAPE_QUERY_OPTION:
    case ESCAPE_QUERY_INTEGER: {
      if (!HasOutput(cjOut, pvOut, sizeof(LONG))) return QLV_ESC_ANSWER_FAILED;
      // Both queries answer with a LONG, so they share the buffer check and the copy and differ
      // only in the getter.
      const LONG value = iEsc == ESCAPE_QUERY_OPTION ? job.GetOptionValueFromAttributeBytes(feature, &fFound)
                                                     : job.GetIntegerValueFromAttributeBytes(feature, &fFound);
      if (!fFound) return QLV_ESC_ANSWER_FAILED;
      std::memcpy(pvOut, &value, sizeof value);
      return QLV_ESC_ANSWER_DONE;
    }
    case ESCAPE_QUERY_BOOLEAN: {
      if (!HasOutput(cjOut, pvOut, 1)) return QLV_ESC_ANSWER_FAILED;
      const bool value = job.GetBooleanValueFromAttributeBytes(feature, &fFound);
      if (!fFound) return QLV_ESC_ANSWER_FAILED;
      *static_cast<BYTE*>(pvOut) = value ? 1 : 0;
      return QLV_ESC_ANSWER_DONE;
    }
    case ESCAPE_QUERY_OPTION_ANSWER:
      // No found flag is asked for: the caller gets whatever the getter returns, with no separate
      // sign that the feature is absent.
      return static_cast<ULONG>(job.GetOptionValueFromAttributeBytes(feature));
    case ESCAPE_QUERY_INTEGER_ANSWER:
      return static_cast<ULONG>(job.GetIntegerValueFromAttributeBytes(feature));
    case ESCAPE_QUERY_PAPER_SIZE:
      return PaperSize(job, *input);
    case ESCAPE_QUERY_TRUE:
      if (feature == FEAT_ALLOW_COLOR_CHANGE) {
        // Without product data the answer is 0, the same as for a product that does not allow the
        // change.
        return state.m_pProductData != nullptr && state.m_pProductData->AllowColorChangeOnDoc() ? 1 : 0;
      }
      // The getter has to run first because it sets fFound, which the right-hand side then reads;
      // an absent feature answers 0.
      return job.GetBooleanValueFromAttributeBytes(feature, &fFound) && fFound ? 1 : 0;
    case ESCAPE_QUERY_PAGE_SIZE_OPTION:
      return PageSizeOption(job, *input);
    case ESCAPE_QUERY_IMAGEABLE_AREA: {
      const std::optional<DWORD> length = InputNumber(cjIn, pvIn, 1);
      if (!length) return QLV_ESC_ANSWER_FAILED;
      return ImageableArea(pdevobj, state, job, *input, *length);
    }
    default:
      // Not reached as long as each query id in the accepted range has a case; an id added to the
      // range without one ends here.
      return QLV_ESC_ANSWER_NOT_HANDLED;
  }
}

}  // namespace ddihook
