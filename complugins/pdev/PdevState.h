// The plug-in's per-PDEV state as the driver hands it back in every
// PDEVOBJ: pdevOEM holds the QOemPdev part of the state that EnablePDEV
// made (a QOemPdev pointer, whatever the plug-in's own class of state).
#pragma once

#include "complugins/pdev/QOemPdev.h"
#include "platform/DeviceObject.h"

// The state of the device context; null without a PDEVOBJ or a state.
inline QOemPdev* PdevStateOf(PDEVOBJ pdevobj) {
  return pdevobj != nullptr ? static_cast<QOemPdev*>(pdevobj->pdevOEM) : nullptr;
}

// What EnablePDEV hands the driver for a state.
inline PDEVOEM PdevHandleOf(QOemPdev* pState) { return static_cast<PDEVOEM>(pState); }
