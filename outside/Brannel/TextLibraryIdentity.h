// How a text library says what it is: an RCDATA resource "LESSOM" whose
// UTF-8 lines are "Lessom text library" and "language=<folder name>". A
// module without it, or naming a language that is not shipped, is not a
// text library of ours.
#pragma once

#include "outside/Brannel/ResourceLoader.h"
#include "outside/Brannel/UILanguages.h"

namespace brannel {

inline constexpr const char* TEXT_LIBRARY_HEADING = "Lessom text library";

// The language of the text library the loader holds; null when it is not one.
const UILanguage* IdentifyTextLibrary(const ResourceLoader& library);

}  // namespace brannel
