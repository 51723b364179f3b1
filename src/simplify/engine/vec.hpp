// Growable vectors of ints and of untyped pointers for the propagation
// engine.  Plain records with free functions; growth to cap*2+1 keeps appends
// amortised constant, and resizing only moves the size (shrink or empty).
#pragma once

#include <cstdlib>
#include <cstring>

#include "base/memory.hpp"
#include "simplify/engine/check.hpp"

struct veci_t {
  int size;
  int cap;
  int* ptr;
};
typedef struct veci_t veci;

static inline void veci_new(veci* v) {
  v->size = 0;
  v->cap = 4;
  v->ptr = static_cast<int*>(checked_malloc(sizeof(int) * v->cap));
}
static inline void veci_delete(veci* v) { std::free(v->ptr); }
static inline int* veci_begin(veci* v) { return v->ptr; }
static inline int veci_size(veci* v) { return v->size; }
static inline void veci_resize(veci* v, int k) { v->size = k; }
static inline void veci_push(veci* v, int e) {
  if (v->size == v->cap) {
    int newsize = v->cap * 2 + 1;
    v->ptr = static_cast<int*>(checked_realloc(v->ptr, sizeof(int) * newsize));
    v->cap = newsize;
  }
  v->ptr[v->size++] = e;
}

struct vecp_t {
  int size;
  int cap;
  void** ptr;
};
typedef struct vecp_t vecp;

static inline void vecp_new(vecp* v) {
  v->size = 0;
  v->cap = 4;
  v->ptr = static_cast<void**>(checked_malloc(sizeof(void*) * v->cap));
}
static inline void vecp_delete(vecp* v) { std::free(v->ptr); }
static inline void** vecp_begin(vecp* v) { return v->ptr; }
static inline int vecp_size(vecp* v) { return v->size; }
static inline void vecp_resize(vecp* v, int k) { v->size = k; }
static inline void vecp_push(vecp* v, void* e) {
  if (v->size == v->cap) {
    int newsize = v->cap * 2 + 1;
    v->ptr =
        static_cast<void**>(checked_realloc(v->ptr, sizeof(void*) * newsize));
    v->cap = newsize;
  }
  v->ptr[v->size++] = e;
}
// Removes the first entry equal to e, keeping the order of the others.  Only
// used to detach a clause, so the linear search is off the hot path.
static inline void vecp_remove(vecp* v, void* e) {
  void** ws = vecp_begin(v);
  int j = 0;
  while (j < v->size && ws[j] != e) j++;
  ENGINE_CHECK(j < v->size);
  for (; j < v->size - 1; j++) ws[j] = ws[j + 1];
  v->size--;
}
