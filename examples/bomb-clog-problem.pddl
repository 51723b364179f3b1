; Either package may hold the armed bomb, or both; the toilet starts clear.
; Expected plan (length 3): dunk(pkg1,toilet) flush(toilet) dunk(pkg2,toilet).
(define (problem bomb-clog-2)
  (:domain bomb-clog)
  (:objects pkg1 pkg2 - package toilet - toilet)
  (:init (or (armed pkg1) (armed pkg2)))
  (:goal (forall (?p - package) (not (armed ?p)))))
