; Bomb in the toilet with clogging: two packages, one of which may hold an
; armed bomb; dunking a package disarms its bomb but clogs the toilet, and a
; clogged toilet must be flushed before the next dunk.  Expected plan
; (length 3): dunk(pkg1,toilet) flush(toilet) dunk(pkg2,toilet), the two
; packages in either order.
(define (domain bomb-clog)
  (:requirements :typing :negative-preconditions :conditional-effects)
  (:types package toilet)
  (:predicates (armed ?p - package) (clogged ?t - toilet))
  (:action dunk
    :parameters (?p - package ?t - toilet)
    :precondition (not (clogged ?t))
    :effect (and (when (armed ?p) (not (armed ?p)))
                 (clogged ?t)))
  (:action flush
    :parameters (?t - toilet)
    :effect (not (clogged ?t))))
