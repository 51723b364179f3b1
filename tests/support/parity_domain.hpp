// A domain on which every search mode runs until it is stopped, for the
// tests of time limits and of stopping a run.
#pragma once

#include <string>

namespace testing_support {

// Thirty-one fluents, all false, and thirty actions that each flip two
// neighbours; "win" needs them all true.  Relaxed, the goal is near; in
// fact every reachable world has an even number of true fluents, so each
// search walks 2^30 worlds or belief states without finding it.
inline std::string parity_domain() {
  const int n = 31;
  std::string fluents, actions, laws, all, init;
  for (int i = 0; i < n; ++i) {
    const std::string f = "f" + std::to_string(i);
    fluents += f + ", ";
    all += (i ? ", " : "") + f;
    init += (i ? ", -" : "-") + f;
  }
  for (int i = 0; i + 1 < n; ++i) {
    const std::string t = "t" + std::to_string(i);
    actions += t + ", ";
    for (int j : {i, i + 1}) {
      const std::string f = "f" + std::to_string(j);
      laws += t + " causes " + f + " if -" + f + ";\n";
      laws += t + " causes -" + f + " if " + f + ";\n";
    }
  }
  return "fluent " + fluents + "g;\naction " + actions + "win;\n" + laws +
         "win causes g if " + all + ";\ninitially " + init + ", -g;\ngoal g;\n";
}

}  // namespace testing_support
