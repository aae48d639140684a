#!/usr/bin/env python3
"""Level 10: jumps between narrow islands, a rail grind, a split, and the stomp tower behind a wall of
obstacles; its own idea is the heel slalom before the tower: pickups and obstacles in turn, side to side,
so only a runner who weaves every gate reaches the tower on tall heels."""
from course import *
from set_pieces import skate_rail, split_walls, water, tutorial_hand, DRAG

L = 1.5
T = 272  # the stomp tower: its top floor is flush with the course

course = []
# Warm-up.
course += [place('HeelPickup', -L, 0, z) for z in (8, 14)] + [place('Obstacle', 0, 0, 20), place('Obstacle', L, 0, 20)]
course += gems(22, 30, -L, step=4) + [place('HeelPickup', L, 0, 34)]
# Jumps onto two narrow islands, one to each side.
course += [place('JumpTrigger', 0, 0, 44), place('JumpTrigger', 1.25, 0, 61, scale=[0.5, 1, 1])]
course += [ground(55, 62, x=1.25, width=0.5), ground(69, 76, x=-1.25, width=0.5)] + water(46, 73)
course += [place('Gem', 0, y, z) for z, y in ((48, 2.3), (50.5, 2.8))]
course += [place('HeelPickup', -L, 0, 84), place('Obstacle', L, 0, 88), place('Obstacle', 0, 0, 92)]
course += gems(86, 94, -L, step=4)
# A grind along the rail.
rail, g = skate_rail(100, 1, length=20)
course += rail + gems(g + 2, g + 8, L, step=3) + [place('Obstacle', -L, 0, g + 6), place('Obstacle', 0, 0, g + 6)]
# A split between walls.
sz = g + 16
course += split_walls(sz, sz + 20) + gems(sz + 4, sz + 16, 0, step=3)
# The slalom: pickups and obstacles in turn, side to side.
s0 = sz + 26
for i in range(6):
    side = L if i % 2 == 0 else -L
    course += [place('HeelPickup', side, 0, s0 + 12 * i), place('Obstacle', -side, 0, s0 + 12 * i),
               place('Obstacle', 0, 0, s0 + 12 * i)]
    course += gems(s0 + 12 * i + 4, s0 + 12 * i + 8, 0, step=4)
course += gems(s0 + 70, s0 + 78, 0, step=4)
# The wall before the tower: one gap, then the other.
course += [place('Obstacle', x, 0, z) for x, z in ((-L, T - 20), (0, T - 20), (L, T - 14), (0, T - 14))]
course += [place('StompTower', 0, 0, T), place('WinZoneTrigger', 0, 0, T - 4)]
grounds = [(-10, 46), (73, 102), (g, sz), (sz + 20, T - 1.5)]
course = [ground(a, b) for a, b in grounds] + course

track = [(0, 0), (5, -L), (18, -L), (30, -L), (32, L), (38, L), (42, 0), (46, 0), (52, 1.25), (62, 1.25),
         (66, -1.25), (80, -1.25), (84, -L), (92, -L), (95, 0), (g, 0), (g + 1, L), (g + 4, L), (g + 8, L),
         (g + 12, 0), (sz + 22, 0)]
for i in range(6):
    side = L if i % 2 == 0 else -L
    track += [(s0 + 12 * i - 3, side), (s0 + 12 * i + 1.5, side), (s0 + 12 * i + 4, 0), (s0 + 12 * i + 8, 0)]
track += [ (T - 24, 0), (T - 23, L), (T - 19, L), (T - 16.5, -L), (T - 10, -L), (T - 7, 0), (T + 5, 0)]
hands = [tutorial_hand('hand0', DRAG)]
level('Heel10', course, track, colors=('Heel/Colors/Lemon',), rings='Ring10', ring_colors='Heel/Colors/LemonRings',
      extra_level={'tutorialPath': ['#hand0']}, character_children=hands, music='Sounds/BGM_QUARRY.wav')
