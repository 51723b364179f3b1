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

// Twenty-four switches to turn on, each by either of two actions: the
// first plan is a shortest one, and proving it so would take the search for
// shorter plans through the 2^24 sets of switches on, far more than the run
// has time for.  With two ways to each switch no action is one that every
// plan takes, so the lower bound of the shortening proves nothing here.
inline std::string switches() {
  std::string text = "fluent ";
  for (int i = 0; i < 24; ++i) text += (i ? ", on" : "on") + std::to_string(i);
  text += ";\naction ";
  for (int i = 0; i < 24; ++i)
    text += (i ? ", press" : "press") + std::to_string(i) + ", flick" +
            std::to_string(i);
  text += ";\n";
  for (int i = 0; i < 24; ++i)
    for (const char* verb : {"press", "flick"})
      text += verb + std::to_string(i) + " causes on" + std::to_string(i) +
              ";\n";
  for (int i = 0; i < 24; ++i)
    text += "initially -on" + std::to_string(i) + ";\n";
  for (int i = 0; i < 24; ++i) text += "goal on" + std::to_string(i) + ";\n";
  return text;
}

}  // namespace testing_support
