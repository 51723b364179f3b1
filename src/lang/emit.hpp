// The parsed domain written back as an action-language domain that the
// planner reads again to the same model, up to names: every name is made a
// legal identifier ("-" becomes "_"), and names that would then clash get
// a numbered suffix.
#pragma once

#include <map>
#include <string>

#include "lang/reader.hpp"

// The renaming of fluent and action names that the text uses; a name that
// is legal already keeps its spelling.
std::map<std::string, std::string> legal_names(const Reader& reader);

// The domain as action-language text.
std::string action_language_text(const Reader& reader);
