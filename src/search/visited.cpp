// The one lookup of the visited table, shared by every belief-state search.
#include "search/visited.hpp"

Visit visit(VisitedTable& table, CState* cs) {
  auto& bucket = table[cs->hash()];
  auto it = bucket.find(cs);
  if (it != bucket.end()) {
    delete cs;
    return {*it, false};
  }
  bucket.insert(cs);
  return {cs, true};
}
