// The parsed domain written back as an action-language domain that the
// planner reads again to the same model, numbered alike (fluents, actions,
// laws and the trees of the formulas), up to names: every name is made a
// legal identifier ("-" becomes "_"), names that would then clash get a
// numbered suffix, and when the new names would sort the fluents in another
// order, every fluent's name starts with its number.
#pragma once

#include <map>
#include <string>

#include "lang/reader.hpp"

// The renaming of fluent and action names that the text uses; a name that
// is legal already keeps its spelling.
std::map<std::string, std::string> legal_names(const Reader& reader);

// The domain as action-language text.
std::string action_language_text(const Reader& reader);
