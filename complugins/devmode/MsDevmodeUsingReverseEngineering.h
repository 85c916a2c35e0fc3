// MsDevmodeUsingReverseEngineering: devmode access without the core
// driver's help, for a plug-in that was given no IPrintCoreHelper. The
// public devmode's features are read and written there; the core driver's
// own options are read and written as 16-bit words or single flag bits at
// fixed offsets of the core driver's private part, known for the PostScript
// core driver and the Unidrv core driver of a few versions (recognised by
// the size their private part states). The maker's own Unidrv options have
// slots given by an offset table.
//
// No access leaves the core driver's private part as its size and the
// devmode's dmDriverExtra bound it.
#pragma once

#include "complugins/devmode/MsDevmodeBase.h"
#include "platform/Devmode.h"
#include "platform/WinTypes.h"

class MsDevmodeUsingReverseEngineering : public MsDevmodeBase {
 public:
  static constexpr DWORD ACCESS_MODE_PUBLIC_FIRST = 3;
  // An offset that this core driver does not have.
  static constexpr LONG NO_SUCH_OFFSET = -1;

  MsDevmodeUsingReverseEngineering(HANDLE hPrinter, DEVMODEW* pPublicDevmode);
  ~MsDevmodeUsingReverseEngineering() override;

  void Reinitialize(DEVMODEW* pDm) override;
  DWORD GetMsFeatureValue(DWORD dwFeature, bool fAsValueEnum) override;
  void SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) override;
  // Every feature number answers true.
  bool IsMsFeatureSupported(DWORD dwFeature) override;

  // A word of the core driver's private part, or with a mask 1 when any of
  // its bits is set and 0 otherwise. Throws
  // ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds unless the word lies
  // inside the part (an offset of -1 never does).
  WORD GetMsPrivateDmFeatureValue_Helper(LONG lOffset, WORD wMask);
  // Writes the value's word, or with a mask sets the mask's bits for a
  // non-zero value and clears them for 0. Throws as the reader does.
  void SetMsPrivateDmFeatureValue_Helper(LONG lOffset, WORD wMask, WORD wValue);

  DWORD GetAccessMode() const { return m_dwAccessMode; }
  bool IsBaseDriverSafeForReverseEngineering() const { return m_fIsBaseDriverSafeForReverseEngineering; }
  ULONGLONG GetCorePrivateDevmodeSize() const { return m_cbCorePrivateDevmode; }
  const MsPrivateDmOffset* GetOemFeatureOffsets() const { return m_pOemFeatureOffsets; }

 private:
  void BindCorePrivateDevmode();
  // Tests the core driver's version and reports an unknown one (while the
  // assertion flag is set).
  void CheckBaseDriverVersion();
  bool TestBaseDriverSafety() const;
  // The feature's slot offset in the offset table, or NO_SUCH_OFFSET.
  LONG FindOemFeatureOffset(DWORD dwFeature) const;
  [[noreturn]] void ThrowFeatureNotSupported(DWORD dwFeature) const;
  void CheckPrivateOffset(LONG lOffset, bool fWrite) const;

  DWORD m_dwAccessMode = ACCESS_MODE_PUBLIC_FIRST;
  bool m_fIsBaseDriverSafeForReverseEngineering = false;
  BYTE* m_pCorePrivateDevmode = nullptr;
  ULONGLONG m_cbCorePrivateDevmode = 0;
  const MsPrivateDmOffset* m_pOemFeatureOffsets = nullptr;
  bool m_fAssertOnUntestedBaseDriverVersion = true;
};
