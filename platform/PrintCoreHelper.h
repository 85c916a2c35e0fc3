// IPrintCoreHelper: the interface through which a core printer driver lets
// its plug-ins read and change the driver's own options (its private
// devmode settings), each named by a feature keyword and an option keyword
// of the driver's description (PPD or GPD keywords).
//
// Keywords are 8-bit text. An option keyword handed out by GetOption belongs
// to the core driver and stays valid while the driver lives; the plug-in
// only reads it.
#pragma once

#include "platform/Devmode.h"
#include "platform/Unknown.h"
#include "platform/WinTypes.h"

// One {feature keyword, option keyword} pair for SetOptions.
struct PRINT_FEATURE_OPTION {
  LPCSTR pszFeature;
  LPCSTR pszOption;
};
using PPRINT_FEATURE_OPTION = PRINT_FEATURE_OPTION*;

// Results that SetOptions reports through pdwResult.
constexpr DWORD SETOPTIONS_RESULT_NO_CONFLICT = 0;
constexpr DWORD SETOPTIONS_RESULT_CONFLICT_RESOLVED = 1;
constexpr DWORD SETOPTIONS_RESULT_CONFLICT_REMAINED = 2;

struct IPrintCoreHelper : IUnknown {
  // The current option of a feature. pDevmode is the devmode to read (null:
  // the driver's own current devmode) and cbSize its whole size in bytes
  // (public and private part). *ppszOption receives the option keyword.
  virtual HRESULT STDMETHODCALLTYPE GetOption(const DEVMODEW* pDevmode, DWORD cbSize, LPCSTR pszFeatureRequested,
                                              LPCSTR* ppszOption) = 0;

  // Sets cPairs options in pDevmode (null: the driver's own current
  // devmode). With bResolveConflicts the driver settles conflicts between
  // options itself. *pcPairsWritten receives how many pairs were applied and
  // *pdwResult one of the SETOPTIONS_RESULT_ values. A driver may also rewrite
  // other fields of the public devmode (the paper fields among them) while it
  // applies an option.
  virtual HRESULT STDMETHODCALLTYPE SetOptions(DEVMODEW* pDevmode, DWORD cbSize, BOOL bResolveConflicts,
                                               const PRINT_FEATURE_OPTION* pFOPairs, DWORD cPairs,
                                               DWORD* pcPairsWritten, DWORD* pdwResult) = 0;

 protected:
  ~IPrintCoreHelper() = default;
};

PLATFORM_INTERFACE_ID(IPrintCoreHelper, "A89EC53E-3905-49C6-9C1A-C0A88117FDB6");
