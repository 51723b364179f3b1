% Blocks world with an uncertain initial tower.  Two blocks, 1 and 2, stand
% on a table; block 2 is either on top of block 1 or beside it on the
% table, and nobody knows which.  A block can be moved when nothing is on
% it, onto the table or onto a clear block.  The goal is block 1 on block 2.
% Expected: the plan of length 2
%   "move(2,table)" "move(1,2)"
% Moving 2 to the table clears 1 in both worlds; then 1 goes onto 2.  The
% same plan replayed step by step:
%   conformist examples/blw.al -e "move(2,table)" "move(1,2)" -p

fluent on(1,2), on(2,1), on(1,table), on(2,table), clear(1), clear(2);

action move(1,2), move(2,1), move(1,table), move(2,table);

executable move(1,2) if clear(1), clear(2);
executable move(2,1) if clear(2), clear(1);
executable move(1,table) if clear(1);
executable move(2,table) if clear(2);

move(1,2) causes on(1,2), -on(1,table), -clear(2);
move(2,1) causes on(2,1), -on(2,table), -clear(1);
move(1,table) causes on(1,table), -on(1,2);
move(1,table) causes clear(2) if on(1,2);
move(2,table) causes on(2,table), -on(2,1);
move(2,table) causes clear(1) if on(2,1);

% Block 1 is on the table and 2 is clear; 2 is on 1 or on the table.
initially on(1,table), -on(1,2), clear(2);
initially on(2,1) | on(2,table);
initially -on(2,1) | -on(2,table);
initially on(2,1) | clear(1);
initially -on(2,1) | -clear(1);

goal on(1,2);
