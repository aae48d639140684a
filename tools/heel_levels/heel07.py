#!/usr/bin/env python3
"""Level 7: splits that run straight onto beams, narrow paths over water, and its own idea, the beam relay:
three beams across one long pit, each on the other side, with a short island between them to steer across."""
from course import *
from set_pieces import split_walls, beam, water, tutorial_hand, DRAG

L = 1.5


def narrow(z0, z1, x):
    """A path half the width of the course over water."""
    return [ground(z0, z1, x=x, width=0.5)] + water(z0, z1)


course = [ground(-10, 30)]
# Warm-up: heels and a first dodge.
course += [place('HeelPickup', -L, 0, z) for z in (8, 14)] + [place('Obstacle', 0, 0, 20), place('Obstacle', L, 0, 20)]
course += gems(22, 28, -L, step=3)
# A split straight onto a beam.
course += split_walls(30, 50) + gems(34, 46, 0)
course += [ground(50, 53)] + beam(53, 63) + [ground(63, 80)]
course += [place('HeelPickup', L, 0, 68), place('Obstacle', -L, 0, 72), place('Obstacle', 0, 0, 72)]
course += gems(66, 78, L, step=3)
# Narrow paths: left, then right, over water.
course += narrow(80, 100, -1.25) + narrow(100, 120, 1.25)
course += gems(84, 96, -1.25, step=4) + gems(104, 116, 1.25, step=4)
course += [place('HeelPickup', 1.25, 0, 110)]
course += [ground(120, 140)] + [place('Obstacle', 0, 0, 128), place('Obstacle', -L, 0, 134)]
course += gems(124, 136, L, step=3)
# The beam relay: left, middle, right, each from a short island.
course += beam(140, 150, x=-L) + [ground(150, 156, x=-0.75, width=0.7)] + water(150, 156)
course += beam(156, 166, x=0) + [ground(166, 172, x=0.75, width=0.7)] + water(166, 172)
course += beam(172, 182, x=L) + [ground(182, 204)]
course += gems(152, 155, -0.75, step=3) + gems(168, 171, 0.75, step=3)
course += [place('HeelPickup', 0, 0, 190), place('Obstacle', L, 0, 196), place('Obstacle', -L, 0, 200)]
# A second split onto a beam, the beam to the right.
course += split_walls(204, 224) + gems(208, 220, 0, step=3)
course += [ground(224, 227)] + beam(227, 237, x=L) + [ground(237, 275)]
course += [place('Obstacle', 0, 0, 246), place('Obstacle', L, 0, 246), place('HeelPickup', -L, 0, 252)]
course += gems(242, 262, -L, step=4) + [place('Obstacle', -L, 0, 264)]
course += gems(266, 270, 0, step=2)
course += [place('WinZone', 0, 0, 272)]

track = [(0, 0), (4, -L), (18, -L), (22, -L), (28, 0), (62, 0), (64, L), (74, L), (79, -1.25), (98, -1.25),
         (102, 1.25), (120, 1.25), (124, L), (138, L), (141, -L), (150, -L), (153, -0.75), (156, 0), (166, 0),
         (169, 0.75), (172, L), (188, L), (190, 0), (194, 0), (198, 0), (204, 0), (224, 0), (226, L), (237, L), (241, -L), (262, -L),
         (264, 0), (280, 0)]
hands = [tutorial_hand('hand0', DRAG)]
level('Heel07', course, track, colors=('Heel/Colors/Mint',), rings='Ring07', ring_colors='Heel/Colors/MintRings',
      extra_level={'tutorialPath': ['#hand0']}, character_children=hands, music='Sounds/BGM_BREEZE.wav')
