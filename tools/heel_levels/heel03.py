#!/usr/bin/env python3
"""Level 3: splits over wall gaps, beams to balance on, bounce pads over water, plus jumps and the stomp tower."""
from course import *
from set_pieces import split_walls, beam, bounces, tutorial_hand, DRAG

L = 1.5
P = 1.2  # sideways offset of the bounce pads
T = 298  # the stomp tower


course3 = [ground(-10, 26), ground(46, 66), ground(76, 86), ground(96, 118), ground(152, 164),
           ground(184, 198), ground(218, 236), ground(270, T - 1.5)]
course3 += split_walls(26, 46) + split_walls(164, 184)
course3 += beam(86, 96) + beam(198, 218, x=L)
course3 += [place('JumpTrigger', 0, 0, 64), place('Water', 0, 0, 71)]
# The second split is entered with a jump: she leaps into the split over the walls.
course3 += [place('JumpSplit', 0, 0, 160.5)]
course3 += bounces(116, (0, P, -P)) + [place('Water', 0, 0, z) for z in (123, 133, 143, 153)]
course3 += bounces(234, (-P, P, 0)) + [place('Water', 0, 0, z) for z in (241, 251, 261, 271)]
course3 += [place('StompTower', 0, 0, T), place('WinZoneTrigger', 0, 0, T - 4)]

course3 += [place('HeelPickup', L, 0, z) for z in (8, 14)] + [place('HeelPickup', -L, 0, 52)]
course3 += [place('HeelPickup', L, 0, 106), place('HeelPickup', -L, 0, 190), place('HeelPickup', 0, 0, 278)]
course3 += [place('Obstacle', x, 0, z) for x, z in (
    (0, 18), (-L, 18), (L, 54), (0, 60), (-L, 100), (0, 110), (-L, 110), (L, 160), (-L, 160),
    (0, 192), (L, 194), (-L, 224), (0, 228), (0, 286), (-L, 290), (0, 293))]
course3 += gems(18, 22, L) + gems(30, 42, 0) + gems(56, 62, -L) + gems(88, 94, 0) + gems(158, 162, 0)
course3 += gems(168, 180, 0) + gems(202, 214, L) + gems(220, 228, L) + gems(276, 276, 0)
# Gems over the bounce pads, for a runner who steers the arcs.
course3 += [place('Gem', x, 1.3, z) for x, z in ((P, 133.5), (-P, 143.5), (-P, 241.5), (P, 251.5))]

track3 = [(0, 0), (5, L), (20, L), (25, 0), (46, 0), (49, -L), (58, -L), (62, -L), (70, 0), (96, 0), (98, L),
          (112, L), (116, 0), (127, 0), (130, P), (137, P), (140, -P), (150, -P), (155, 0),
          (184, 0), (187, -L), (195, -L), (197, L), (218, L), (230, L), (236, -P), (247, -P), (250, P), (257, P),
          (260, 0), (279, 0), (283, L), (298, L)]

level('Heel03', course3, track3, colors=('Heel/Colors/Canyon',), order=(0, 1, 2), rings='Hoop02', music='Sounds/BGM_SPARKLE.wav',
      extra_level={'tutorialPath': ['#hand0']}, character_children=[tutorial_hand('hand0', DRAG)])
