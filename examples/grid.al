% Navigation on a 3 by 3 grid with an unknown starting cell.  The robot
% knows neither its column nor its row.  Moving into a wall leaves it where
% it is, so walking right twice and up twice brings it to the top right
% corner from any cell.  Expected: a plan of length 4 with two "right" and
% two "up" actions, such as
%   "right" "right" "up" "up"

fluent x(1), x(2), x(3), y(1), y(2), y(3);

action left, right, down, up;

right causes x(2), -x(1) if x(1);
right causes x(3), -x(2) if x(2);
left causes x(1), -x(2) if x(2);
left causes x(2), -x(3) if x(3);
up causes y(2), -y(1) if y(1);
up causes y(3), -y(2) if y(2);
down causes y(1), -y(2) if y(2);
down causes y(2), -y(3) if y(3);

% Exactly one column and exactly one row.
initially x(1) | x(2) | x(3);
initially -x(1) | -x(2);
initially -x(1) | -x(3);
initially -x(2) | -x(3);
initially y(1) | y(2) | y(3);
initially -y(1) | -y(2);
initially -y(1) | -y(3);
initially -y(2) | -y(3);

goal x(3), y(3);
