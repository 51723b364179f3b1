% A coin under a cup, heads or tails, nobody knows which.  Turning the cup
% over flips the coin whatever side is up; the cup can be lifted and put
% down again, but the robot cannot see the coin.  Each action either flips
% the coin in every world or leaves it alone, so both sides stay possible
% and there is no conformant plan.  Expected: "No plan was found."

fluent heads, lifted;

action turn, lift, lower;

turn causes heads if -heads;
turn causes -heads if heads;
lift causes lifted;
lower causes -lifted;

initially heads | -heads;

goal heads;
