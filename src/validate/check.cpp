// The one plan check of the planner, over the parsed domain and the built
// actions only, apart from the belief states.
#include "validate/check.hpp"

#include "run/planner.hpp"

Goal parsed_goal(const Planner& p) {
  Goal goal;
  for (const StringList& d : p.m_reader->m_gd) goal.push_back(p.ground(&d));
  return goal;
}

void encode_initial(const Planner& p, PlanEncoding& encoding) {
  encoding.add_initial(&p.m_reader->m_init, [&p](const std::string& name) {
    return p.ground(name);
  });
}

PlanEncoding::Answer check_plan(const Planner& p, PlanEncoding& encoding,
                                const std::vector<const Action*>& plan,
                                const Goal& goal) {
  for (const Action* a : plan) {
    p.check_time_limit();
    encoding.add_step(*a);
  }
  encoding.add_goal(goal);
  return encoding.solve([&p] { p.check_time_limit(); });
}
