#!/usr/bin/env python3
"""Level 5: pole vaults, swinging along bars, grinding a rail on the skater's board, with the bridge and
the crawl of level 4, to the win zone."""
from course import *
from set_pieces import *

L = 1.5
course = []
# Warm-up: heels, dodges, gems.
course += [place('HeelPickup', L, 0, z) for z in (10, 16)] + [place('Obstacle', 0, 0, 22)]
course += gems(24, 32, -L) + [place('Obstacle', L, 0, 30), place('HeelPickup', -L, 0, 36)]
# First vault.
course += pole_vault(44, 1)
course += gems(58, 66, 0)
course += [place('Obstacle', -L, 0, 70), place('Obstacle', L, 0, 76)]
# First row of bars.
bar1, g1 = bars(84, (3.5, 3.5))
course += bar1 + gems(g1 + 2, g1 + 8, L)
course += [place('Obstacle', 0, 0, g1 + 12), place('HeelPickup', -L, 0, g1 + 19)]
# First rail.
s1 = g1 + 22
rail1, g2 = skate_rail(s1, 1)
course += rail1 + gems(g2 + 2, g2 + 8, -L) + [place('Obstacle', L, 0, g2 + 6)]
# A drawbridge and a crawl from level 4.
b1 = g2 + 16
course += bridge(b1, 1) + [place('Gem', 0.6, 0, b1 + 5), place('Gem', 0.8, 0, b1 + 7)]
k1 = b1 + 16
course += [place('KneelZone', 0, 0, k1, scale=[1, 1, 1.4])] + low_bars((k1 + 4, k1 + 9), clear=1.9)
course += gems(k1 + 5, k1 + 11, 0, step=3)
# Second vault.
v2 = k1 + 20
course += [place('Obstacle', 0, 0, v2 - 4)] + pole_vault(v2, 2)
# Second row of bars, three this time.
bar2, g3 = bars(v2 + 20, (3.5, 3.5, 3.5))
course += bar2 + gems(g3 + 2, g3 + 6, -L)
# Second rail, longer.
s2 = g3 + 12
rail2, g4 = skate_rail(s2, 2, length=30)
course += rail2
course += gems(g4 + 2, g4 + 14, 0) + [place('Obstacle', L, 0, g4 + 8), place('Obstacle', -L, 0, g4 + 16)]
end = g4 + 26
course += [place('WinZone', 0, 0, end)]
grounds = [(-10, 46), (55, 86), (g1, s1 + 2), (g2, b1), (b1 + 8, v2 + 2), (v2 + 11, v2 + 22), (g3, s2 + 2),
           (g4, end + 10)]
course = [ground(a, b) for a, b in grounds] + course

track = [(0, 0), (6, L), (18, L), (21, -L), (33, -L), (36, -L), (40, 0), (66, 0), (68, L), (72, L), (75, -L),
         (80, 0), (g1, 0), (g1 + 1, L), (g1 + 9, L), (g1 + 14, L), (g1 + 17, -L), (g1 + 19, -L), (s1 - 2, 0), (g2, 0),
         (g2 + 1, -L), (g2 + 9, -L), (g2 + 12, 0), (b1 + 3, 0), (b1 + 6, 0.7), (b1 + 10, 0), (v2 - 7, 0),
         (v2 - 5.5, L), (v2 - 3, L), (v2 - 1, 0), (g3, 0), (g3 + 1, -L), (g3 + 7, -L), (s2 - 2, 0),
         (g4 + 6, 0), (g4 + 7, -L), (g4 + 11, -L), (g4 + 13, 0), (g4 + 14, L), (g4 + 18, L), (end, 0)]
actions = [(k1 + 1, 'SWIPE_DOWN')]
hands = [tutorial_hand('hand0', DRAG), tutorial_hand('hand1', SWIPE_DOWN), tutorial_hand('hand2', DRAG)]
MUSIC = 'Sounds/BGM_NIGHT.wav'
level('Heel05', course, track, actions, colors=('Heel/Colors/Theme05',), rings='Ring05',
      extra_level={'tutorialPath': ['#hand0', '#hand1', '#hand2']}, character_children=hands,
      music=MUSIC)
