// The size of the validation formula: a step adds variables and clauses for
// what its action can change, never for the rest of the domain, so that a
// long plan on a large domain stays small.
#include "validate/encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "run/planner.hpp"
#include "support/parse_text.hpp"

namespace {

struct Size {
  int variables;
  int clauses;
};

// The formula of a plan of steps times one action, on a domain of the
// given number of fluents.
Size encoded(int fluents, int steps) {
  std::string text = "fluent ";
  for (int i = 0; i < fluents; ++i)
    text += (i ? ", f" : "f") + std::to_string(i);
  text +=
      ";\naction a;\na causes f0 if f1, f2;\na causes -f1 if f0;\n"
      "executable a if f2;\nexecutable a if f3;\nimpossible a if f0, f3;\n"
      "initially f2 | f3;\ngoal f0 | f1;\n";
  testing_support::parse_text(text);
  Planner pl(&reader, &timer);
  pl.build_domain();
  PlanEncoding e(pl.m_fluent_names.size());
  e.add_initial(&reader.m_init,
                [&](const std::string& name) { return pl.ground(name); });
  for (int k = 0; k < steps; ++k) e.add_step(pl.m_actions[0]);
  e.add_goal({pl.ground(&*reader.m_gd.begin())});
  return {e.variables(), e.clauses()};
}

TEST(EncodingSize, GrowsWithThePlanNotTheDomain) {
  const Size small_one = encoded(4, 1), small_many = encoded(4, 101);
  const Size large_one = encoded(400, 1), large_many = encoded(400, 101);
  const int step_variables = (small_many.variables - small_one.variables) / 100;
  EXPECT_EQ(small_many.variables - small_one.variables, 100 * step_variables);
  EXPECT_EQ(large_many.variables - large_one.variables,
            small_many.variables - small_one.variables);
  EXPECT_EQ(large_many.clauses - large_one.clauses,
            small_many.clauses - small_one.clauses);
  // Per step: the copies of f0 and f1, the body f1 & f2, the two failure
  // reasons; nothing per fluent of the domain.
  EXPECT_LE(step_variables, 6);
  // The domain's fluents cost one variable each, once.
  EXPECT_EQ(large_one.variables - small_one.variables, 396);
}

}  // namespace
