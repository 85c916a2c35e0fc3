/*
 * Finds the plug-in's own path and folder from ghInstance, which must be set first; until then the
 * path is empty.
 */
#include "complugins/module/ModuleInstance.h"

#include "outside/Brannel/QelvoUtilities.h"

HINSTANCE ghInstance = nullptr;

CQString GetPluginModulePath() {
  // A null handle would name the program.
  if (ghInstance == nullptr) return CQString();
  return QelvoUtilities::getModulePath(ghInstance);
}

CQString GetPluginModuleFolder() { return QelvoUtilities::getPathFromFileName(GetPluginModulePath()); }
