#!/usr/bin/env python3
"""Level 12, the finale: a split onto a beam, a vault onto a drawbridge, bars and a crawl, all the way to the
stomp tower behind its obstacles; its own idea is the blast causeway, a narrow path over water closed by
rows of breakable walls that only her shockwaves open: one pad for three walls, two pads for strong ones."""
from course import *
from set_pieces import (bars, beam, bridge, low_bars, pole_vault, split_walls, water, tutorial_hand, DRAG,
                        SWIPE_DOWN)

L = 1.5
T = 335  # the stomp tower


def causeway(z0, z1):
    """The narrow path of the blast causeway, over water."""
    return [ground(z0, z1, width=0.4)] + water(z0, z1)


course = []
# Warm-up.
course += [place('HeelPickup', -L, 0, z) for z in (8, 14)] + [place('Obstacle', 0, 0, 20), place('Obstacle', L, 0, 20)]
course += gems(22, 30, -L, step=4) + [place('HeelPickup', L, 0, 34)]
# A split onto a beam at the side.
course += split_walls(40, 60) + gems(44, 56, 0, step=3)
course += beam(63, 73, x=L) + [place('HeelPickup', -L, 0, 80), place('Obstacle', L, 0, 84), place('Obstacle', 0, 0, 84)]
course += gems(86, 94, -L, step=4)
# A vault onto a drawbridge.
course += pole_vault(100, 1) + bridge(114, 1) + [place('Gem', 0.6, 0, 119), place('Gem', 0.8, 0, 121)]
course += [place('HeelPickup', L, 0, 128), place('Obstacle', -L, 0, 130)]
# The blast causeway: one pad and three walls, then two pads and three strong walls.
course += [place('PowerUpPad', 0, 0, 138)] + causeway(141, 185)
course += [place('NarrowWall', 0, 0, z) for z in (142, 144.5, 147)]
course += gems(152, 158, 0, step=3)
course += [place('PowerUpPad', 0, 0, 162), place('PowerUpPad', 0, 0, 165)]
course += [place('NarrowWallStrong', 0, 0, z) for z in (168, 170, 172)]
course += gems(178, 184, 0, step=3)
# Bars over water, then a crawl.
bar1, g1 = bars(192, (3.5, 3.5, 3.5))
course += bar1 + gems(g1 + 2, g1 + 6, L, step=4) + [place('HeelPickup', -L, 0, g1 + 8)]
k1 = g1 + 14
course += [place('KneelZone', 0, 0, k1, scale=[1, 1, 2.1])] + low_bars((k1 + 6, k1 + 11, k1 + 16), clear=2.8)
course += gems(k1 + 7, k1 + 16, 0, step=3)
# The run to the tower: pickups, then a wall of obstacles with one gap, then the other.
r = k1 + 24
course += [place('HeelPickup', L, 0, r + 4), place('HeelPickup', -L, 0, r + 12), place('Obstacle', L, 0, r + 16)]
course += gems(r + 18, r + 26, 0, step=4)
course += [place('Obstacle', x, 0, z) for x, z in ((-L, T - 22), (0, T - 22), (L, T - 15), (0, T - 15),
                                                    (-L, T - 8), (L, T - 8))]
course += [place('StompTower', 0, 0, T), place('WinZoneTrigger', 0, 0, T - 4)]
grounds = [(-10, 40), (60, 63), (73, 102), (111, 114), (122, 141), (185, 194), (g1, T - 1.5)]
course = [ground(a, b) for a, b in grounds] + course

track = [(0, 0), (5, -L), (18, -L), (30, -L), (32, L), (36, 0), (60, 0), (62, L), (73, L), (76, -L), (96, -L),
         (99, 0), (116, 0), (119, 0.7), (123, 0), (126, L), (128, L), (131, 0), (g1, 0), (g1 + 1, L),
         (g1 + 6, L), (g1 + 8, -L), (g1 + 10, -L), (k1, 0), (r, 0), (r + 2, L), (r + 5, L), (r + 9, -L),
         (r + 13, -L), (r + 15, 0), (T - 26, 0), (T - 24, L), (T - 20, L), (T - 17.5, -L), (T - 13, -L),
         (T - 10.5, 0), (T + 5, 0)]
actions = [(k1 + 1, 'SWIPE_DOWN')]
hands = [tutorial_hand('hand0', DRAG), tutorial_hand('hand1', SWIPE_DOWN), tutorial_hand('hand2', DRAG)]
level('Heel12', course, track, actions, colors=('Heel/Colors/Neon',), rings='Ring12',
      ring_colors='Heel/Colors/NeonRings', extra_level={'tutorialPath': ['#hand0', '#hand1', '#hand2']},
      character_children=hands, music='Sounds/BGM_FINALE.wav',
      ring_count=5)  # the fog hides rings past 120 anyway; the finale's frame is the busiest
