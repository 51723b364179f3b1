% A ring of 4 rooms; the robot's position and the windows are unknown, and
% every window must end closed and locked.  The moves have complementary
% effect heads (fwd makes at(r1) true from r4 and false from r1) that never
% fire together, since the robot is in one room.  The default search finds
% a plan of 18 steps.
fluent at(r1), at(r2), at(r3), at(r4);
fluent closed(r1), closed(r2), closed(r3), closed(r4);
fluent locked(r1), locked(r2), locked(r3), locked(r4);

action fwd, bwd, close, lock;

fwd causes at(r2), -at(r1) if at(r1);
fwd causes at(r3), -at(r2) if at(r2);
fwd causes at(r4), -at(r3) if at(r3);
fwd causes at(r1), -at(r4) if at(r4);
bwd causes at(r4), -at(r1) if at(r1);
bwd causes at(r1), -at(r2) if at(r2);
bwd causes at(r2), -at(r3) if at(r3);
bwd causes at(r3), -at(r4) if at(r4);
close causes closed(r1) if at(r1);
close causes closed(r2) if at(r2);
close causes closed(r3) if at(r3);
close causes closed(r4) if at(r4);
lock causes locked(r1) if at(r1), closed(r1);
lock causes locked(r2) if at(r2), closed(r2);
lock causes locked(r3) if at(r3), closed(r3);
lock causes locked(r4) if at(r4), closed(r4);

initially (at(r1) | at(r2) | at(r3) | at(r4)), (-at(r1) | -at(r2)), (-at(r1) | -at(r3)),
  (-at(r1) | -at(r4)), (-at(r2) | -at(r3)), (-at(r2) | -at(r4)), (-at(r3) | -at(r4));
initially (-locked(r1) | closed(r1)), (-locked(r2) | closed(r2)), (-locked(r3) | closed(r3)),
  (-locked(r4) | closed(r4));
goal locked(r1), locked(r2), locked(r3), locked(r4);
