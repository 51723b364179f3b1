% Bomb in a toilet that may clog: three packages, one of them armed, and
% every dunk may or may not clog the toilet.  A clogged toilet takes no
% dunk, so the plan flushes after every dunk, whether it clogged or not.
% Expected: a plan of length 5,
%   "dunk(p1)" "flush" "dunk(p2)" "flush" "dunk(p3)"
% (the packages in any order).

fluent armed(p1), armed(p2), armed(p3), clogged;

action dunk(p1), dunk(p2), dunk(p3), flush;

executable dunk(p1) if -clogged;
executable dunk(p2) if -clogged;
executable dunk(p3) if -clogged;
dunk(p1) causes -armed(p1);
dunk(p2) causes -armed(p2);
dunk(p3) causes -armed(p3);
dunk(p1) causes [clogged | ];
dunk(p2) causes [clogged | ];
dunk(p3) causes [clogged | ];
flush causes -clogged;

initially armed(p1) | armed(p2) | armed(p3);
initially -armed(p1) | -armed(p2);
initially -armed(p1) | -armed(p3);
initially -armed(p2) | -armed(p3);
initially -clogged;

goal -armed(p1), -armed(p2), -armed(p3);
