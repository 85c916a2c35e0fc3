/*
 * Reads and writes settings directly in the devmode's bytes, at fixed offsets in the core driver's
 * private part behind the public structure. Construction and Reinitialize check the stated size of
 * that part and bind its address and bound, which later accesses rely on, so a new devmode has to
 * come in through Reinitialize. Get and set then choose by feature: special rules for shared or
 * split words, a table for plain words and flags, the maker's slots, and last the public devmode.
 * Feature access to private bytes goes through two helpers that check the offset first and throw
 * if it does not fit.
 */
#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"

#include <cstddef>

#include "complugins/devmode/UnalignedAccess.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

// The PostScript core driver's private part.
constexpr LONG PS_FLAGS_4 = 4;        // 0x02 error handler, 0x04 mirrored, 0x10 negative
// The words loaded at offsets 4 and 5 share byte 5. The masks used with them all lie in the low
// byte, so a flag at one offset never changes a flag at the other.
constexpr LONG PS_FLAGS_5 = 5;        // 0x02 rotated landscape, 0x20 metafile spooling
// Where the private part states its own size, which serves both to recognise the layout and to
// bound access.
constexpr DWORD PS_SIZE_OFFSET = 114;
constexpr LONG PS_OUTPUT_FORMAT = 124;
constexpr LONG PS_TRUE_TYPE_DOWNLOAD = 128;
constexpr LONG PS_PAGE_ORDER = 132;
constexpr LONG PS_NUP = 136;
constexpr LONG PS_LANGUAGE_LEVEL = 140;
// A size outside this list does not block access; it marks the driver as unrecognised, which leads
// to traces and, if enabled, an assertion.
constexpr WORD PS_KNOWN_SIZES[] = {708, 724};

// The Unidrv core driver's private part.
constexpr DWORD UNIDRV_SIZE_OFFSET = 8;
constexpr LONG UNIDRV_FLAGS_16 = 16;  // 0x02 print optimisation off, 0x10 metafile spooling off
constexpr LONG UNIDRV_PAGE_ORDER = 20;
constexpr LONG UNIDRV_NUP = 24;
constexpr LONG UNIDRV_QUALITY_MACRO = 28;       // low half of a 32-bit value
constexpr LONG UNIDRV_QUALITY_MACRO_HIGH = 30;  // its high half
// Offsets in the maker's tables count from here: a table offset of 4 means byte 52 of the private
// part.
constexpr LONG UNIDRV_OEM_SLOTS = 48;
constexpr WORD UNIDRV_KNOWN_SIZES[] = {560, 564, 572};

constexpr WORD MASK_ERROR_HANDLER = 0x02;
constexpr WORD MASK_MIRRORED = 0x04;
constexpr WORD MASK_NEGATIVE = 0x10;
constexpr WORD MASK_ROTATED_LANDSCAPE = 0x02;
constexpr WORD MASK_METAFILE_SPOOLING = 0x20;
constexpr WORD MASK_PRINT_OPTIMIZATION_OFF = 0x02;
constexpr WORD MASK_METAFILE_SPOOLING_OFF = 0x10;

// Booklet is one more value of the N-up word, so a devmode holds either a booklet or an N-up
// layout, not both.
constexpr WORD NUP_BOOKLET = 6;
// Not written to the public field: it is kept there as landscape, with a private flag beside it,
// and put together again on reading.
constexpr DWORD ORIENTATION_ROTATED_LANDSCAPE = 3;

using unaligned::LoadWord;
using unaligned::StoreWord;

template <std::size_t N>
bool IsOneOf(WORD value, const WORD (&known)[N]) {
  for (WORD size : known) {
    if (size == value) return true;
  }
  return false;
}

// Where one core driver keeps a feature that is one word or one flag of its
// private part.
struct CoreField {
  bool fKept;      // false: this core driver does not have the feature
  LONG lOffset;    // NO_SUCH_OFFSET: only the other core driver has the field
  WORD wMask;      // 0: the whole word
  bool fInverted;  // a flag that is set when the feature is off
};

constexpr LONG NO_SUCH_OFFSET = MsDevmodeUsingReverseEngineering::NO_SUCH_OFFSET;

constexpr CoreField Word(LONG offset) { return {true, offset, 0, false}; }
constexpr CoreField Flag(LONG offset, WORD mask) { return {true, offset, mask, false}; }
constexpr CoreField FlagSetWhenOff(LONG offset, WORD mask) { return {true, offset, mask, true}; }
// Leads to the "not supported" exception before any offset is used. The next constant instead
// counts as kept and fails in the offset check, with the exception that names the wrong base
// driver.
constexpr CoreField NOT_KEPT{false, NO_SUCH_OFFSET, 0, false};
constexpr CoreField OTHER_CORE_ONLY = Word(NO_SUCH_OFFSET);

struct CoreFeature {
  DWORD dwFeature;
  CoreField postScript;
  CoreField unidrv;
};

// The features that are a plain word or flag of the core driver's part; the
// others (orientation, N-up, booklet, quality macro, the maker's slots) have
// rules of their own.
constexpr CoreFeature kCoreFeatures[] = {
    {FEAT_MS_PAGE_ORDER, Word(PS_PAGE_ORDER), Word(UNIDRV_PAGE_ORDER)},
    {FEAT_MS_ADV_PRINTING_FEATURES, Flag(PS_FLAGS_5, MASK_METAFILE_SPOOLING),
     FlagSetWhenOff(UNIDRV_FLAGS_16, MASK_METAFILE_SPOOLING_OFF)},
    {FEAT_MS_PS_OUTPUT_FORMAT, Word(PS_OUTPUT_FORMAT), OTHER_CORE_ONLY},
    {FEAT_MS_PS_LANGUAGE_LEVEL, Word(PS_LANGUAGE_LEVEL), OTHER_CORE_ONLY},
    {FEAT_MS_PS_SEND_ERROR_HANDLER, Flag(PS_FLAGS_4, MASK_ERROR_HANDLER), NOT_KEPT},
    {FEAT_MS_PS_MIRRORED_IMAGE, Flag(PS_FLAGS_4, MASK_MIRRORED), NOT_KEPT},
    {FEAT_MS_PS_NEGATIVE_IMAGE, Flag(PS_FLAGS_4, MASK_NEGATIVE), NOT_KEPT},
    {FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION, Word(PS_TRUE_TYPE_DOWNLOAD), OTHER_CORE_ONLY},
    {FEAT_MS_UNI_PRINT_OPTIMIZATION, NOT_KEPT, FlagSetWhenOff(UNIDRV_FLAGS_16, MASK_PRINT_OPTIMIZATION_OFF)},
};

// The feature's field in the given core driver, or null when it is not one
// of the plain features.
const CoreField* FindCoreField(DWORD dwFeature, bool fPostScriptCore) {
  // Null means that the search goes on to the maker's slots and the public devmode. A row marked
  // as not kept ends it, because callers then throw.
  for (const CoreFeature& feature : kCoreFeatures) {
    if (feature.dwFeature == dwFeature) return fPostScriptCore ? &feature.postScript : &feature.unidrv;
  }
  return nullptr;
}

}  // namespace

MsDevmodeUsingReverseEngineering::MsDevmodeUsingReverseEngineering(HANDLE hPrinter, DEVMODEW* pPublicDevmode)
    : MsDevmodeBase(hPrinter, pPublicDevmode) {
  CheckBaseDriverVersion();
  // Has to come before the validation below, as private reads depend on the bound set here.
  BindCorePrivateDevmode();

  // PCL5 is tested first, so a driver with both bits gets the PCL5 table. Without the colour bit
  // the plain table is taken, whether or not the mono bit is set.
  if (m_ullPdlBits & MS_DRIVER_PDL_PCL5) {
    m_pOemFeatureOffsets = (m_ullClassBits & MS_DRIVER_CLASS_COLOR) ? g_aMsOffsetsPcl5Color : g_aMsOffsetsPcl5;
  } else if (m_ullPdlBits & MS_DRIVER_PDL_PCL6) {
    m_pOemFeatureOffsets = (m_ullClassBits & MS_DRIVER_CLASS_COLOR) ? g_aMsOffsetsPcl6Color : g_aMsOffsetsPcl6;
  } else if ((m_ullPdlBits & (MS_DRIVER_PDL_POSTSCRIPT | MS_DRIVER_PDL_XPS | MS_DRIVER_PDL_PDF)) == 0) {
    Q_ASSERT(0,
             u"MsDevmodeUsingReverseEngineering(): No OEM-defined GPD Feature Offset table has been provided for this "
             u"PDL.  Please add one in MsDevmodeUsingReverseEngineering!");
  }
  ValidateVectorOfFeaturesBeforeAddingToDataModel();
}

MsDevmodeUsingReverseEngineering::~MsDevmodeUsingReverseEngineering() = default;

void MsDevmodeUsingReverseEngineering::Reinitialize(DEVMODEW* pDm) {
  // First, because the two calls below work on m_pDm. The maker's offset table is kept, as it
  // depends on the driver's bits and not on the devmode.
  MsDevmodeBase::Reinitialize(pDm);
  CheckBaseDriverVersion();
  BindCorePrivateDevmode();
}

void MsDevmodeUsingReverseEngineering::CheckBaseDriverVersion() {
  // The result is only recorded; the object stays usable with an unrecognised driver.
  m_fIsBaseDriverSafeForReverseEngineering = TestBaseDriverSafety();
  Q_ASSERT(!m_fAssertOnUntestedBaseDriverVersion || m_fIsBaseDriverSafeForReverseEngineering,
           u"An instance of MsDevmodeUsingReverseEngineering::MicrosoftFeatureManager has been created with an "
           u"un-recognized base driver version installed.  If the Vista RTM or later base drivers are installed, "
           u"IPrintCoreHelper should always be used instead of reverse engineering, and this would be an error. (A "
           u"corrupt or uninitialized devmode can also cause this assertion.)");
}

bool MsDevmodeUsingReverseEngineering::TestBaseDriverSafety() const {
  if (m_pDm == nullptr) return false;
  // The private part starts dmSize bytes in, not at sizeof(DEVMODEW), because the public part's
  // length differs between devmode versions.
  const BYTE* core = reinterpret_cast<const BYTE*>(m_pDm) + m_pDm->dmSize;
  const DWORD extra = m_pDm->dmDriverExtra;
  // The size word takes bytes 114 and 115, so the length is tested before the load; at least 117
  // bytes are asked for.
  if (m_fPostScriptCore) return extra > PS_SIZE_OFFSET + 2 && IsOneOf(LoadWord(core + PS_SIZE_OFFSET), PS_KNOWN_SIZES);
  return extra >= UNIDRV_SIZE_OFFSET + 3 && IsOneOf(LoadWord(core + UNIDRV_SIZE_OFFSET), UNIDRV_KNOWN_SIZES);
}

void MsDevmodeUsingReverseEngineering::BindCorePrivateDevmode() {
  // Cleared first, so that a null devmode leaves a bound of 0, with which every later offset check
  // throws.
  m_pCorePrivateDevmode = nullptr;
  m_cbCorePrivateDevmode = 0;
  if (m_pDm == nullptr) return;
  m_pCorePrivateDevmode = reinterpret_cast<BYTE*>(m_pDm) + m_pDm->dmSize;
  const DWORD extra = m_pDm->dmDriverExtra;
  // Stays 0 when the private part is too short to hold its size word, which closes it to access.
  ULONGLONG size = 0;
  if (m_fPostScriptCore) {
    if (extra > PS_SIZE_OFFSET + 2) size = LoadWord(m_pCorePrivateDevmode + PS_SIZE_OFFSET);
  } else if (extra > UNIDRV_SIZE_OFFSET + 2) {
    size = LoadWord(m_pCorePrivateDevmode + UNIDRV_SIZE_OFFSET);
  }
  // The smaller of the stated and the real size. A stated 724 with 600 bytes present gives 600; a
  // stated 708 with 2000 present gives 708, which keeps data behind the core driver's part out of
  // reach.
  m_cbCorePrivateDevmode = size < extra ? size : extra;
}

void MsDevmodeUsingReverseEngineering::CheckPrivateOffset(LONG lOffset, bool fWrite) const {
  // With a size of 708, offset 706 passes and 707 fails. The sign test is essential: -1 widened to
  // 64 bits plus 2 wraps round to 1 and would pass the size test.
  if (lOffset >= 0 && static_cast<ULONGLONG>(lOffset) + sizeof(WORD) <= m_cbCorePrivateDevmode) return;
  const DWORD size = static_cast<DWORD>(m_cbCorePrivateDevmode);
  if (fWrite) {
    Q_THROW(ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds,
            u"The currenet feature could not be set via reverse engineering because the specified offset, %d, "
            u"exceeds the private devmode size, %u, or if it is -1, then a base-driver specific feature was probably "
            u"read from the wrong base driver.",
            lOffset, size);
  }
  Q_THROW(ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds,
          u"The currenet feature could not be read via reverse engineering because the specified offset, %d, exceeds "
          u"the private devmode size, %u, or if it is -1, then a base-driver specific feature was probably read from "
          u"the wrong base driver.",
          lOffset, size);
}

WORD MsDevmodeUsingReverseEngineering::GetMsPrivateDmFeatureValue_Helper(LONG lOffset, WORD wMask) {
  if (!m_fIsBaseDriverSafeForReverseEngineering) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"WARNING: Reverse engineering used to access Microsoft Public Devmode.  This should never be used when "
            u"IPrintCoreHelper or OPTITEMS are available.");
  }
  // Also covers a missing devmode: the size is then 0 and this throws before the null pointer is
  // used.
  CheckPrivateOffset(lOffset, false);
  const WORD word = LoadWord(m_pCorePrivateDevmode + lOffset);
  // A flag comes back as 0 or 1, not as its bit value, so callers can compare or invert it
  // directly.
  if (wMask != 0) return (word & wMask) != 0 ? 1 : 0;
  return word;
}

void MsDevmodeUsingReverseEngineering::SetMsPrivateDmFeatureValue_Helper(LONG lOffset, WORD wMask, WORD wValue) {
  if (!m_fIsBaseDriverSafeForReverseEngineering) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"DANGER: Reverse engineering is being used to WRITE Microsoft Public Devmode.  This should never be used "
            u"when IPrintCoreHelper or OPTITEMS are available.");
  }
  CheckPrivateOffset(lOffset, true);
  BYTE* at = m_pCorePrivateDevmode + lOffset;
  WORD word = wValue;
  if (wMask != 0) {
    word = LoadWord(at);
    // The other bits of the word belong to other settings and are kept: 0x14 with mask 0x04 and
    // value 0 becomes 0x10. Any value but 0 sets the flag.
    word = wValue != 0 ? static_cast<WORD>(word | wMask) : static_cast<WORD>(word & ~wMask);
  }
  StoreWord(at, word);
}

LONG MsDevmodeUsingReverseEngineering::FindOemFeatureOffset(DWORD dwFeature) const {
  if (m_fPostScriptCore || m_pOemFeatureOffsets == nullptr) return NO_SUCH_OFFSET;
  // A zero offset ends the table, so no slot can be listed at offset 0. The result still needs
  // UNIDRV_OEM_SLOTS added by the caller.
  for (const MsPrivateDmOffset* pair = m_pOemFeatureOffsets; pair->dwOffset != 0; ++pair) {
    if (pair->dwFeature == dwFeature) return static_cast<LONG>(pair->dwOffset);
  }
  return NO_SUCH_OFFSET;
}

void MsDevmodeUsingReverseEngineering::ThrowFeatureNotSupported(DWORD dwFeature) const {
  Q_THROW(ExceptionMicrosoftFeatureNotFound,
          u"Feature, '%s' (%u as an int), is not a supported Public or Microsoft Private Devmode feature.",
          GetMsFeatureName(dwFeature), dwFeature);
}

// Gives no information about a feature; a missing one shows itself only when a read or write
// throws.
bool MsDevmodeUsingReverseEngineering::IsMsFeatureSupported(DWORD /*dwFeature*/) { return true; }

DWORD MsDevmodeUsingReverseEngineering::GetMsFeatureValue(DWORD dwFeature, bool fAsValueEnum) {
  const bool ps = m_fPostScriptCore;
  DWORD value = 0;
  switch (dwFeature) {
    case FEAT_MS_ORIENTATION:
      value = GetPublicDmFeatureValue_Helper(m_pDm, dwFeature, false, nullptr);
      // The flag is read only for landscape, so portrait needs no private part and cannot throw
      // here. Public value 2 with the flag set gives 3.
      if ((m_ullPdlBits & MS_DRIVER_PDL_POSTSCRIPT) != 0 && value == static_cast<DWORD>(DMORIENT_LANDSCAPE) &&
          GetMsPrivateDmFeatureValue_Helper(PS_FLAGS_5, MASK_ROTATED_LANDSCAPE) != 0) {
        value = ORIENTATION_ROTATED_LANDSCAPE;
      }
      break;
    case FEAT_MS_INTERNAL_NUP: {
      const WORD layout = GetMsPrivateDmFeatureValue_Helper(ps ? PS_NUP : UNIDRV_NUP, 0);
      // A booklet reads as 1-up here and is reported by the booklet feature instead.
      value = layout == NUP_BOOKLET ? 0 : layout;
      break;
    }
    case FEAT_MS_INTERNAL_BOOKLET:
      value = GetMsPrivateDmFeatureValue_Helper(ps ? PS_NUP : UNIDRV_NUP, 0) == NUP_BOOKLET ? 1 : 0;
      break;
    case FEAT_MS_INTERNAL_UNI_QUALITY_MACRO:
      if (ps) ThrowFeatureNotSupported(dwFeature);
      // Sign-extends the low half, so 0xFFFF gives -1 as a LONG, matching the two halves that the
      // setter writes.
      value = static_cast<DWORD>(
          static_cast<LONG>(static_cast<SHORT>(GetMsPrivateDmFeatureValue_Helper(UNIDRV_QUALITY_MACRO, 0))));
      break;
    default: {
      if (const CoreField* field = FindCoreField(dwFeature, ps)) {
        if (!field->fKept) ThrowFeatureNotSupported(dwFeature);
        const WORD word = GetMsPrivateDmFeatureValue_Helper(field->lOffset, field->wMask);
        // For an inverted flag a set bit means off: the helper's 1 becomes 0, and its 0 becomes 1.
        value = field->fInverted ? (word != 0 ? 0 : 1) : word;
        break;
      }
      const LONG slot = FindOemFeatureOffset(dwFeature);
      // Returns at once because the public helper already applies fAsValueEnum; going on to the
      // end would translate the value twice.
      if (slot == NO_SUCH_OFFSET) return GetPublicDmFeatureValue_Helper(m_pDm, dwFeature, fAsValueEnum, nullptr);
      value = GetMsPrivateDmFeatureValue_Helper(UNIDRV_OEM_SLOTS + slot, 0);
      break;
    }
  }
  return fAsValueEnum ? GetValueEnumFromMsDmValue_Helper(dwFeature, value) : value;
}

void MsDevmodeUsingReverseEngineering::SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) {
  // From here on dwValue is the stored value, which is why the public helper is called with false
  // below.
  if (fAsValueEnum) dwValue = GetMsDmValueFromValueEnum_Helper(dwFeature, dwValue);
  const bool ps = m_fPostScriptCore;
  const WORD word = static_cast<WORD>(dwValue & 0xFFFF);
  switch (dwFeature) {
    case FEAT_MS_ORIENTATION:
      if ((m_ullPdlBits & MS_DRIVER_PDL_POSTSCRIPT) != 0) {
        const bool fRotated = dwValue == ORIENTATION_ROTATED_LANDSCAPE;
        // Written for every orientation, so that a flag left from an earlier setting cannot turn a
        // later plain landscape into a rotated one. It precedes the public write, so a throw
        // leaves the public field as it was.
        SetMsPrivateDmFeatureValue_Helper(PS_FLAGS_5, MASK_ROTATED_LANDSCAPE, fRotated ? 1 : 0);
        if (fRotated) dwValue = static_cast<DWORD>(DMORIENT_LANDSCAPE);
      }
      SetPublicDmFeatureValue_Helper(m_pDm, dwFeature, dwValue, false);
      break;
    case FEAT_MS_INTERNAL_NUP: {
      const LONG offset = ps ? PS_NUP : UNIDRV_NUP;
      // Setting 1-up leaves a booklet layout as it is.
      if (dwValue == 0 && GetMsPrivateDmFeatureValue_Helper(offset, 0) == NUP_BOOKLET) break;
      SetMsPrivateDmFeatureValue_Helper(offset, 0, word);
      break;
    }
    case FEAT_MS_INTERNAL_BOOKLET: {
      const LONG offset = ps ? PS_NUP : UNIDRV_NUP;
      if (dwValue == 1) {
        SetMsPrivateDmFeatureValue_Helper(offset, 0, NUP_BOOKLET);
      } else if (dwValue == 0 && GetMsPrivateDmFeatureValue_Helper(offset, 0) == NUP_BOOKLET) {
        SetMsPrivateDmFeatureValue_Helper(offset, 0, 0);
      }
      break;
    }
    case FEAT_MS_INTERNAL_UNI_QUALITY_MACRO:
      if (ps) ThrowFeatureNotSupported(dwFeature);
      // The high half first: when it fits, so does the low half before it,
      // and a failed write changes nothing.
      SetMsPrivateDmFeatureValue_Helper(UNIDRV_QUALITY_MACRO_HIGH, 0, word == 0xFFFF ? 0xFFFF : 0);
      SetMsPrivateDmFeatureValue_Helper(UNIDRV_QUALITY_MACRO, 0, word);
      break;
    default: {
      if (const CoreField* field = FindCoreField(dwFeature, ps)) {
        if (!field->fKept) ThrowFeatureNotSupported(dwFeature);
        // Storing 0 in an inverted feature passes 1 and so sets its "off" bit. For whole words and
        // ordinary flags the value goes through unchanged.
        SetMsPrivateDmFeatureValue_Helper(field->lOffset, field->wMask,
                                          field->fInverted ? (word == 0 ? 1 : 0) : word);
        break;
      }
      const LONG slot = FindOemFeatureOffset(dwFeature);
      if (slot == NO_SUCH_OFFSET) {
        SetPublicDmFeatureValue_Helper(m_pDm, dwFeature, dwValue, false);
        break;
      }
      SetMsPrivateDmFeatureValue_Helper(UNIDRV_OEM_SLOTS + slot, 0, word);
      if (dwFeature == FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE) {
        // The colour printing mode also decides the public colour field.
        const DWORD valueEnum = GetValueEnumFromMsDmValue_Helper(dwFeature, dwValue);
        const DWORD color = GetMsDmValueFromValueEnum_Helper(FEAT_MS_COLOR_MODE, valueEnum);
        // The assertion's result guards the write, so a public part that ends before dmColor is
        // left alone and the private part behind it is not overwritten.
        if (Q_ASSERT(m_pDm != nullptr && m_pDm->dmSize >= offsetof(DEVMODEW, dmColor) + sizeof(SHORT),
                     u"The public devmode is too small to hold dmColor; it is not written.")) {
          m_pDm->dmColor = static_cast<SHORT>(color & 0xFFFF);
        }
      }
      break;
    }
  }
}
