#!/usr/bin/env python3
"""Level 1: steering, pickups, obstacles, gems and the win zone."""
from course import *
from set_pieces import tutorial_hand, DRAG

# 1: steering, pickups, obstacles, gems and the win zone.
L = 1.5
course1 = [ground(-10, 215)]
course1 += [place('HeelPickup', -L, 0, z) for z in (12, 20, 28)]
course1 += [place('HeelPickup', L, 0, z) for z in (60, 68, 110, 118, 160)]
course1 += [place('Obstacle', 0, 0, z) for z in (40, 88, 135, 180)]
course1 += [place('Obstacle', -L, 0, 50), place('Obstacle', L, 0, 145)]
course1 += gems(34, 46, -L) + gems(76, 100, L) + gems(124, 132, -L) + gems(186, 196, 0)
course1 += [place('WinZone', 0, 0, 205)]
track1 = [(0, 0), (6, -L), (52, -L), (56, L), (82, L), (104, L), (120, L), (122, -L), (132, -L), (140, -L),
          (150, L), (168, L), (176, -L), (184, -L), (188, 0), (210, 0)]
level('Heel01', course1, track1, extra_level={'tutorialPath': ['#hand0']}, character_children=[tutorial_hand('hand0', DRAG)])
