// Small domains that several tests of the searches over sets of worlds
// share.
#pragma once

#include <string>

namespace testing_support {

// A corridor of four cells, the agent in any of them; "left" moves it one
// cell towards cell 1, "right" one cell back, and "paint" makes a mark.
// Everything but the goal statement, which each test adds.
inline constexpr const char* CORRIDOR_LAWS =
    "fluent at1, at2, at3, at4, mark;\n"
    "action left, right, paint;\n"
    "left causes at1, -at2 if at2; left causes at2, -at3 if at3;\n"
    "left causes at3, -at4 if at4;\n"
    "right causes at4, -at3 if at3; right causes at3, -at2 if at2;\n"
    "right causes at2, -at1 if at1;\n"
    "paint causes mark;\n"
    "initially at1 | at2 | at3 | at4;\n"
    "initially -at1 | -at2; initially -at1 | -at3; initially -at1 | -at4;\n"
    "initially -at2 | -at3; initially -at2 | -at4; initially -at3 | -at4;\n";

// "two" needs the mark that "one" makes; "jump" reaches the goal alone.
inline constexpr const char* JUMP =
    "fluent mark, done;\n"
    "action one, two, jump;\n"
    "one causes mark;\n"
    "executable two if mark; two causes done;\n"
    "jump causes done;\n"
    "initially -mark; initially -done;\n"
    "goal done;\n";

// n actions a0 ... each making its own fluent f0 ... true; the goal is the
// last fluent.  One expansion of a search steps and estimates n successors.
inline std::string one_fluent_per_action(int n) {
  std::string fluents, actions, laws;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    fluents += (i ? ", f" : "f") + k;
    actions += (i ? ", a" : "a") + k;
    laws += "a" + k + " causes f" + k + ";\n";
  }
  return "fluent " + fluents + ";\naction " + actions + ";\n" + laws +
         "initially -f0;\ngoal f" + std::to_string(n - 1) + ";\n";
}

}  // namespace testing_support
