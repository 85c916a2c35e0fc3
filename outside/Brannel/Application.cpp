/*
 * Answers questions about the program running in this process, from its file name, its loaded
 * modules and its environment. The family tests take a file name from the caller, so they also
 * work for a program other than the current one.
 */
#include "outside/Brannel/Application.h"

#include <cstdlib>
#include <string_view>

#include "platform/AsciiText.h"
#include "platform/Modules.h"

namespace {

constexpr std::u16string_view DOCUMENT_VIEWER_PREFIX = u"acro";
constexpr std::u16string_view OFFICE_PREFIX = u"apchae";
constexpr const WCHAR* PHOTO_WIZARD_MODULE = u"photowiz.dll";

// The part after the last folder separator.
std::u16string_view BaseName(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  // The length test comes first, so a name shorter than the prefix is refused rather than compared
  // in part.
  return text.size() >= prefix.size() && platform::ascii::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

CQString Application::GetCallingApplicationFilename() {
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  // A path too long for the buffer is cut and reported as the full buffer size, MAX_PATH + 1, so
  // it yields an empty name instead of a truncated one.
  if (length == 0 || length > MAX_PATH) return CQString();
  return CQString(BaseName(std::u16string_view(path, length)));
}

bool Application::IsApplicationFromAdobeAcrobatFamily(const CQString& fileName) {
  return StartsWithNoCase(BaseName(fileName.View()), DOCUMENT_VIEWER_PREFIX);
}

bool Application::IsApplicationFromApchaeOfficeFamily(const CQString& fileName) {
  return StartsWithNoCase(BaseName(fileName.View()), OFFICE_PREFIX);
}

bool Application::IsCallingApplicationUsingPhotoWizDll() {
  HMODULE module = nullptr;
  // The flag leaves the module's reference count alone, so no FreeLibrary call is owed.
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, PHOTO_WIZARD_MODULE, &module) && module;
}

bool Application::IsCallingApplicationModernAPP() {
  const char* value = std::getenv(MODERN_APPLICATION_VARIABLE);
  return value != nullptr && std::string_view(value) == "1";
}
