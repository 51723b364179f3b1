// Domain building: number the fluents, ground every law into the ground
// actions and static laws, and set the clause-count threshold of the
// literal index.
#include <cstdlib>
#include <iostream>

#include "run/planner.hpp"
#include "base/status.hpp"

namespace {

// Literal codes are 16 bits wide: more fluents would wrap their codes.
void check_fluent_limit(std::size_t fluents) {
  // The bound itself fits: fluent 32767 takes codes 65534 and 65535, the last that 16 bits hold.
  if (fluents <= MAX_FLUENTS) return;
  std::cout << std::flush;
  std::cerr << "ERROR: The domain declares " << fluents << " fluents; at most "
            << MAX_FLUENTS << " are supported." << std::endl;
  end_run(Status::UsageOrInput);
}

}  // namespace

bool Planner::build_domain() {
  check_fluent_limit(m_reader->m_fluents.size());

  // Numbering must finish before any law is grounded. The third fluent, for example, gets code 4
  // and its "-" name code 5, so complement() can flip bit 0 and code >> 1 indexes m_fluent_names.
  Literal i = 0;
  for (const std::string& f : m_reader->m_fluents) {
    m_fluent_names.push_back(f);
    m_map[f] = i;
    m_literals.insert(i);
    ++i;
    m_map["-" + f] = i;
    m_literals.insert(i);
    ++i;
  }

  for (const Proposition& p : m_reader->m_propositions) {
    check_time_limit();
    // A law with outcome options becomes a choice whatever its n_type, so it never reaches the
    // switch.
    if (!p.options.empty()) {
      std::vector<Literals> options;
      for (const StringList& o : p.options) options.push_back(ground(&o));
      Literals bd = ground(p.get_precondition());
      m_bd.insert(bd.begin(), bd.end());
      add_action(p.act_name)->add_choice(std::move(options), std::move(bd));
      continue;
    }
    Literals hd = ground(p.get_effect());
    Literals bd = ground(p.get_precondition());
    m_bd.insert(bd.begin(), bd.end());
    switch (p.n_type) {
      case STATIC: {
        Effect law;
        law.set_head(hd);
        law.set_body(bd);
        m_statics.push_back(law);
        break;
      }
      case DYNAMIC:
        // Laws with the same action name gather in one Action. The pointer is used at once,
        // because adding another action may move the vector's elements.
        add_action(p.act_name)->add_effect(hd, bd);
        break;
      case EXECUTABILITY:
        add_action(p.act_name)->add_exec(bd);
        break;
      case IMPOSSIBILITY:
        add_action(p.act_name)->add_imposs(bd);
        break;
    }
  }

  // Each choice is compared with all other laws of its action, so this must follow the loop.
  for (Action& a : m_actions) a.find_apart_choices();
  THRESHOLD = static_cast<int>(m_literals.size());
  return true;
}
