; The robot stands on one of the nine cells, which one is unknown; the goal
; is the north-west corner c11.  Expected plan (length 4): west west north
; north, in some order.
(define (problem grid-walk-3x3)
  (:domain grid-walk)
  (:objects c11 c12 c13 c21 c22 c23 c31 c32 c33 - cell)
  (:init
    (west-of c11 c12) (west-of c12 c13) (west-of c21 c22)
    (west-of c22 c23) (west-of c31 c32) (west-of c32 c33)
    (north-of c11 c21) (north-of c21 c31) (north-of c12 c22)
    (north-of c22 c32) (north-of c13 c23) (north-of c23 c33)
    (oneof (at c11) (at c12) (at c13) (at c21) (at c22) (at c23)
           (at c31) (at c32) (at c33)))
  (:goal (at c11)))
