; Navigation without sensing on a 3 by 3 grid: the robot may stand on any
; cell, and a move towards a wall leaves it where it is.  Moving west twice
; and north twice brings every possible position to the corner.  Expected
; plan (length 4): two west and two north moves, in some order.
(define (domain grid-walk)
  (:requirements :typing :conditional-effects :universal-preconditions)
  (:types cell)
  (:predicates (at ?c - cell) (west-of ?a ?b - cell) (north-of ?a ?b - cell))
  (:action west
    :effect (forall (?from ?to - cell)
              (when (and (at ?from) (west-of ?to ?from))
                    (and (at ?to) (not (at ?from))))))
  (:action east
    :effect (forall (?from ?to - cell)
              (when (and (at ?from) (west-of ?from ?to))
                    (and (at ?to) (not (at ?from))))))
  (:action north
    :effect (forall (?from ?to - cell)
              (when (and (at ?from) (north-of ?to ?from))
                    (and (at ?to) (not (at ?from))))))
  (:action south
    :effect (forall (?from ?to - cell)
              (when (and (at ?from) (north-of ?from ?to))
                    (and (at ?to) (not (at ?from)))))))
