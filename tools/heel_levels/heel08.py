#!/usr/bin/env python3
"""Level 8: pole vaults that land on drawbridges, bounce pads over the water, and its own idea, the
harbour crossing: a vault, a drawbridge and a second vault chained over open water with hardly a step
of ground between them."""
from course import *
from set_pieces import bounces, bridge, pole_vault, water, tutorial_hand, DRAG

L = 1.5
P = 1.2

course = []
# Warm-up: heels, a double block, gems.
course += [place('HeelPickup', L, 0, z) for z in (8, 14)] + [place('Obstacle', 0, 0, 21), place('Obstacle', -L, 0, 21)]
course += gems(23, 31, L, step=4) + [place('HeelPickup', -L, 0, 34)]
# A vault straight onto a drawbridge.
course += pole_vault(40, 1) + gems(52, 54, 0, step=2)
course += bridge(54, 1) + [place('Gem', 0.6, 0, 59), place('Gem', 0.8, 0, 61)]
course += [place('Obstacle', 0, 0, 68), place('Obstacle', L, 0, 72), place('HeelPickup', -L, 0, 76)]
course += gems(66, 74, -L, step=4)
# Bounce pads over the water, steered from one to the next.
course += bounces(84, (-P, P, 0)) + water(86, 115)
course += [place('Gem', x, 1.3, z) for x, z in ((-P, 90), (P, 100), (0, 110))]
course += [place('Obstacle', L, 0, 122), place('Obstacle', 0, 0, 126), place('HeelPickup', -L, 0, 130)]
course += gems(118, 126, -L, step=4)
# The harbour crossing: vault, drawbridge, vault.
course += pole_vault(138, 2) + bridge(152, 2) + pole_vault(161, 3)
course += [place('Gem', -0.6, 0, 157), place('Gem', -0.8, 0, 159)]
# The quay: dodges, a last pickup, gems, the podium.
course += [place('Obstacle', x, 0, z) for x, z in ((0, 180), (-L, 180), (L, 188), (0, 194), (-L, 200))]
course += [place('HeelPickup', L, 0, 184), place('HeelPickup', -L, 0, 190)]
course += gems(202, 214, 0, step=3) + [place('Obstacle', L, 0, 208)]
course += [place('Podium', 0, 0, 226)]
grounds = [(-10, 42), (51, 54), (62, 86), (115, 140), (149, 152), (160, 163), (172, 236)]
course = [ground(a, b) for a, b in grounds] + course

track = [(0, 0), (5, L), (24, L), (31, L), (33, -L), (36, 0), (56, 0), (59, 0.7), (63, 0), (66, -L), (80, -L),
         (84, 0), (88, -P), (95, -P), (98, P), (105, P), (108, 0), (116, 0), (117, -L), (130, -L), (134, 0), (154, 0), (157, -0.7), (160, 0), (178, 0),
         (182, L), (186, L), (192, -L), (196, -L), (202, 0), (230, 0)]
hands = [tutorial_hand('hand0', DRAG), None, tutorial_hand('hand2', DRAG)]
level('Heel08', course, track, colors=('Heel/Colors/Coral',), rings='Ring08', ring_colors='Heel/Colors/CoralRings',
      extra_level={'tutorialPath': ['#hand0', None, '#hand2']}, character_children=[h for h in hands if h],
      music='Sounds/BGM_HARBOUR.wav')
