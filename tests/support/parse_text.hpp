// Parses a domain text in this process into the global `reader`, the way a
// run does: the text becomes standard input and Reader::read parses it.
// Only for texts that parse: an error ends the process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lang/reader.hpp"
#include "support/run_binary.hpp"

namespace testing_support {

inline const Reader& parse_text(const std::string& text) {
  TempFile file(text);
  if (std::freopen(file.path().c_str(), "r", stdin) == nullptr) std::abort();
  reader = Reader();
  reader.read();
  return reader;
}

}  // namespace testing_support
