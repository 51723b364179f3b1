// World-by-world simulation of plans over every outcome, and an exact
// search over sets of worlds that tells whether any conformant plan exists
// at all.
#include "e2e/checker.hpp"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "lang/reader.hpp"

namespace check {

// Runs actions on worlds held as bitmasks and judges plans by brute force. Everything rests on
// outcome_heads, which turns the laws firing in a world into pairs of masks, one pair per outcome;
// executable rejects contradictory pairs and successors applies them, so callers ask executable
// first. The plan replay and the search over sets of worlds share these two functions and thus one
// reading of the laws. The domain they work on is built from the parsed model, whose fluent order
// fixes the bit positions.
bool holds(const Lit& l, World w) {
  return ((w >> l.fluent) & 1u) == (l.positive ? 1u : 0u);
}

// An empty condition holds in every world, which is how a law without an if part fires everywhere.
bool holds(const Conj& c, World w) {
  for (const Lit& l : c)
    if (!holds(l, w)) return false;
  return true;
}

// The fluents that the effects firing in w make true, and those they make
// false.
std::pair<World, World> firing_heads(const ActionLaws& a, World w) {
  World made_true = 0, made_false = 0;
  for (const Law& law : a.effects) {
    if (!holds(law.body, w)) continue;
    for (const Lit& l : law.head)
      (l.positive ? made_true : made_false) |= World{1} << l.fluent;
  }
  return {made_true, made_false};
}

// Per outcome: what the firing effects and the chosen options make true
// and false.
std::vector<std::pair<World, World>> outcome_heads(const ActionLaws& a,
                                                   World w) {
  // Starting from one outcome, each firing choice multiplies the list by its options: two firing
  // choices with 2 and 3 options give 6 pairs. Options must not be empty, or the list would empty
  // out and the world would have no successor.
  std::vector<std::pair<World, World>> out{firing_heads(a, w)};
  for (const ChoiceLaw& c : a.choices) {
    if (!holds(c.body, w)) continue;
    std::vector<std::pair<World, World>> next;
    for (const auto& [t, f] : out)
      for (const Conj& o : c.options) {
        World t2 = t, f2 = f;
        for (const Lit& l : o) (l.positive ? t2 : f2) |= World{1} << l.fluent;
        next.emplace_back(t2, f2);
      }
    out.swap(next);
  }
  return out;
}

// An action that would make a fluent both true and false in w, by some
// outcome, cannot be executed in w.
bool executable(const ActionLaws& a, World w) {
  for (const Conj& k : a.imposs)
    if (holds(k, w)) return false;
  for (const auto& [made_true, made_false] : outcome_heads(a, w))
    if ((made_true & made_false) != 0) return false;
  if (a.execs.empty()) return true;
  for (const Conj& e : a.execs)
    if (holds(e, w)) return true;
  return false;
}

// Every condition is read in the world before the action; the heads of
// firing effects are then made true together.
World apply(const ActionLaws& a, World w) {
  const auto [made_true, made_false] = firing_heads(a, w);
  // Clearing comes last, so a fluent in both masks would end up false; executable excludes that
  // case. With w = 01, made_true = 10 and made_false = 01 the result is 10.
  return (w | made_true) & ~made_false;
}

std::vector<World> successors(const ActionLaws& a, World w) {
  // The set merges outcomes that end in the same world.
  std::set<World> out;
  for (const auto& [made_true, made_false] : outcome_heads(a, w))
    out.insert((w | made_true) & ~made_false);
  return {out.begin(), out.end()};
}

bool goal_holds(const Domain& d, World w) {
  for (const Disj& c : d.goal) {
    bool some = false;
    for (const Lit& l : c) some = some || holds(l, w);
    if (!some) return false;
  }
  return true;
}

namespace {

std::string world_text(const Domain& d, World w) {
  std::string s = "{";
  for (std::size_t i = 0; i < d.fluents.size(); ++i) {
    if (i) s += ",";
    s += ((w >> i) & 1u) ? d.fluents[i] : "-" + d.fluents[i];
  }
  return s + "}";
}

}  // namespace

std::optional<std::string> failure(const Domain& d,
                                   const std::vector<std::string>& plan) {
  for (World w0 : d.initial) {
    // ws holds the worlds w0 may have become so far; a single one that cannot execute the next
    // step fails the whole plan.
    std::set<World> ws{w0};
    for (std::size_t step = 0; step < plan.size(); ++step) {
      auto it = d.actions.find(plan[step]);
      if (it == d.actions.end()) return "unknown action " + plan[step];
      std::set<World> next;
      for (World w : ws) {
        if (!executable(it->second, w))
          return "step " + std::to_string(step + 1) + " (" + plan[step] +
                 ") is not executable from initial world " + world_text(d, w0);
        for (World v : successors(it->second, w)) next.insert(v);
      }
      ws.swap(next);
    }
    for (World w : ws)
      if (!goal_holds(d, w))
        return "the goal fails from initial world " + world_text(d, w0) +
               ", ending in " + world_text(d, w);
  }
  return std::nullopt;
}

bool plan_exists(const Domain& d) {
  using Belief = std::set<World>;
  const Belief start(d.initial.begin(), d.initial.end());
  // A set is recorded when queued, so it is expanded at most once, and the search ends because
  // finitely many worlds have finitely many sets.
  std::set<Belief> seen{start};
  // Used as a stack, so the search goes depth first: it settles whether a plan exists, not how
  // short one is.
  std::vector<Belief> frontier{start};
  while (!frontier.empty()) {
    Belief b = std::move(frontier.back());
    frontier.pop_back();
    bool goal = true;
    for (World w : b) goal = goal && goal_holds(d, w);
    if (goal) return true;
    for (const auto& [name, act] : d.actions) {
      bool ok = true;
      Belief next;
      for (World w : b) {
        if (!executable(act, w)) {
          ok = false;
          break;
        }
        for (World v : successors(act, w)) next.insert(v);
      }
      // Testing ok first keeps a half-built next out of seen, where it could hide an equal set
      // reached properly. insert copies next, so moving it afterwards is fine.
      if (ok && seen.insert(next).second) frontier.push_back(std::move(next));
    }
  }
  return false;
}

namespace {

struct Names {
  std::map<std::string, int> index;

  Lit lit(const std::string& name) const {
    // "-p" looks up p and yields a negative literal.
    const bool neg = !name.empty() && name[0] == '-';
    auto it = index.find(neg ? name.substr(1) : name);
    if (it == index.end())
      throw std::runtime_error("undeclared fluent " + name);
    return Lit{it->second, !neg};
  }

  Conj conj(const StringList& names) const {
    Conj c;
    for (const std::string& n : names) c.push_back(lit(n));
    return c;
  }
};

// Any label other than the two connectives is read as a literal, so a connective needs both
// children.
bool eval(const Names& names, const Node* n, World w) {
  if (n->label == "&")
    return eval(names, n->left, w) && eval(names, n->right, w);
  if (n->label == "|")
    return eval(names, n->left, w) || eval(names, n->right, w);
  return holds(names.lit(n->label), w);
}

}  // namespace

Domain from_reader(const Reader& r) {
  Domain d;
  Names names;
  for (const std::string& f : r.m_fluents) {
    // The size before push_back is the fluent's bit position in World.
    names.index[f] = static_cast<int>(d.fluents.size());
    d.fluents.push_back(f);
  }
  // Twenty fluents already mean 1048576 worlds to try.
  if (d.fluents.size() > 20)
    throw std::runtime_error("too many fluents to enumerate the worlds");
  for (const Proposition& p : r.m_propositions) {
    switch (p.n_type) {
      case STATIC:
        break;
      case DYNAMIC:
        if (!p.options.empty()) {
          ChoiceLaw c{names.conj(p.precond), {}};
          for (const StringList& o : p.options)
            c.options.push_back(names.conj(o));
          // Indexing creates the action on its first law here; a name that never gets one is
          // unknown to failure.
          d.actions[p.act_name].choices.push_back(std::move(c));
          break;
        }
        d.actions[p.act_name].effects.push_back(
            {names.conj(p.effect), names.conj(p.precond)});
        break;
      case EXECUTABILITY:
        d.actions[p.act_name].execs.push_back(names.conj(p.precond));
        break;
      case IMPOSSIBILITY:
        d.actions[p.act_name].imposs.push_back(names.conj(p.precond));
        break;
    }
  }
  const World count = World{1} << d.fluents.size();
  for (World w = 0; w < count; ++w)
    if (eval(names, &r.m_init, w)) d.initial.push_back(w);
  // conj only converts names to literals; goal_holds reads the result as a disjunction.
  for (const StringList& clause : r.m_gd) d.goal.push_back(names.conj(clause));
  return d;
}

Domain load(const std::string& path) {
  if (std::freopen(path.c_str(), "r", stdin) == nullptr)
    throw std::runtime_error("cannot open " + path);
  // The global reader is replaced so that nothing from an earlier load remains. Standard input
  // stays redirected after the return.
  reader = Reader();
  reader.read();
  return from_reader(reader);
}

std::optional<std::vector<std::string>> plan_in(const std::string& output) {
  const std::string heading = "Found a plan of length ";
  std::size_t at = output.find(heading);
  if (at == std::string::npos) return std::nullopt;
  at = output.find(":\n", at);
  if (at == std::string::npos) return std::nullopt;
  // For a plan of length 0 the next line is empty, so the result is an empty plan, not nullopt.
  const std::size_t end = output.find('\n', at + 2);
  const std::string line = output.substr(at + 2, end - at - 2);
  std::vector<std::string> plan;
  std::size_t pos = 0;
  while ((pos = line.find('"', pos)) != std::string::npos) {
    const std::size_t close = line.find('"', pos + 1);
    if (close == std::string::npos) break;
    plan.push_back(line.substr(pos + 1, close - pos - 1));
    // Moves past the closing quote, which would otherwise be taken as the next opening one.
    pos = close + 1;
  }
  return plan;
}

}  // namespace check
