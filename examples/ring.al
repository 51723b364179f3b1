% A ring of four rooms, each with a window.  The robot is in one of the
% rooms but does not know which, and any window may be open.  It can move
% clockwise to the next room and close the window of the room it is in.
% Closing every window without knowing where it is means closing, moving
% on, closing again, all the way round.  Expected: a plan of length 7,
%   "close" "cw" "close" "cw" "close" "cw" "close"

fluent at(r1), at(r2), at(r3), at(r4);
fluent closed(r1), closed(r2), closed(r3), closed(r4);

action cw, close;

cw causes at(r2), -at(r1) if at(r1);
cw causes at(r3), -at(r2) if at(r2);
cw causes at(r4), -at(r3) if at(r3);
cw causes at(r1), -at(r4) if at(r4);

close causes closed(r1) if at(r1);
close causes closed(r2) if at(r2);
close causes closed(r3) if at(r3);
close causes closed(r4) if at(r4);

% The robot is in exactly one room; the windows are unknown.
initially at(r1) | at(r2) | at(r3) | at(r4);
initially -at(r1) | -at(r2);
initially -at(r1) | -at(r3);
initially -at(r1) | -at(r4);
initially -at(r2) | -at(r3);
initially -at(r2) | -at(r4);
initially -at(r3) | -at(r4);

goal closed(r1), closed(r2), closed(r3), closed(r4);
