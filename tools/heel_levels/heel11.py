#!/usr/bin/env python3
"""Level 11: swings along bars over water with crawls between them, and its own idea, the tunnel: one long
crawl under a row of low bars, steering on hands and knees from one line of gems to the other."""
from course import *
from set_pieces import bars, low_bars, tutorial_hand, DRAG, SWIPE_DOWN

L = 1.5
# Heel height she has at each crawl when she took every pickup before it (the roofs leave room for her crawling, not for her standing).
H1, H2 = 1.0, 1.25

course = []
# Warm-up.
course += [place('HeelPickup', L, 0, z) for z in (8, 14)] + [place('Obstacle', 0, 0, 20), place('Obstacle', -L, 0, 20)]
course += gems(22, 30, L, step=4) + [place('HeelPickup', -L, 0, 34), place('Obstacle', L, 0, 38)]
# First bars, then a crawl.
bar1, g1 = bars(44, (3.5, 3.5))
course += bar1 + gems(g1 + 2, g1 + 6, -L, step=4) + [place('HeelPickup', L, 0, g1 + 8)]
k1 = g1 + 14
course += [place('KneelZone', 0, 0, k1, scale=[1, 1, 1.4])] + low_bars((k1 + 4, k1 + 9), clear=H1 + 1.3)
course += gems(k1 + 5, k1 + 11, 0, step=3)
# Three bars, then a crawl.
bar2, g2 = bars(k1 + 20, (3.5, 3.5, 3.5))
course += bar2 + gems(g2 + 2, g2 + 6, L, step=4) + [place('Obstacle', -L, 0, g2 + 6), place('HeelPickup', 0, 0, g2 + 10)]
# The tunnel: a long crawl, the gems in one line then the other.
k2 = g2 + 16
course += [place('KneelZone', 0, 0, k2, scale=[1, 1, 3.6])] + low_bars([k2 + 4 + 5 * i for i in range(6)], clear=H2 + 1.3)
course += gems(k2 + 5, k2 + 15, -L, step=3) + gems(k2 + 22, k2 + 32, L, step=3)
# Last bars, a dodge and the arch.
bar3, g3 = bars(k2 + 42, (3.5, 3.5))
course += bar3 + gems(g3 + 2, g3 + 10, 0, step=4)
course += [place('Obstacle', L, 0, g3 + 14), place('Obstacle', -L, 0, g3 + 18)]
course += gems(g3 + 22, g3 + 28, 0, step=3)
end = g3 + 34
course += [place('WinZone', 0, 0, end)]
grounds = [(-10, 46), (g1, k1 + 22), (g2, k2 + 44), (g3, end + 10)]
course = [ground(a, b) for a, b in grounds] + course

track = [(0, 0), (5, L), (18, L), (30, L), (32, -L), (36, -L), (40, 0), (g1, 0), (g1 + 1, -L), (g1 + 5, -L),
         (g1 + 7, L), (g1 + 10, L), (k1, 0), (g2, 0), (g2 + 1, L), (g2 + 7, L), (g2 + 10, 0), (k2 + 3, 0),
         (k2 + 4, -L), (k2 + 15, -L), (k2 + 21, L), (k2 + 33, L), (k2 + 38, 0), (g3 + 12, 0), (g3 + 13, -L),
         (g3 + 15, -L), (g3 + 17, L), (g3 + 19, L), (g3 + 21.5, 0), (end, 0)]
actions = [(k1 + 1, 'SWIPE_DOWN'), (k2 + 1, 'SWIPE_DOWN')]
hands = [tutorial_hand('hand0', DRAG), tutorial_hand('hand1', SWIPE_DOWN), tutorial_hand('hand2', DRAG)]
level('Heel11', course, track, actions, colors=('Heel/Colors/Berry',), rings='Ring11',
      ring_colors='Heel/Colors/BerryRings', extra_level={'tutorialPath': ['#hand0', '#hand1', '#hand2']},
      character_children=hands, music='Sounds/BGM_CANDY.wav')
