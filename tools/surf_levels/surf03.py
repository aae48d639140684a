#!/usr/bin/env python3
"""Surf level 3: rails over gaps (hold the finger to keep the balance), the boost that knocks obstacles
away, and moving obstacles."""
from course import *

L = LANE
course = []
course += [place('CubePickup3', 0, 0, 15), place('CubePickup2', L, 0, 30)] + coins(18, 26, 0, 2)
course += [place('ObstacleCube', x, 0, 40) for x in (-L, 0)]
course += rail(50, L) + coins(52, 68, L, 4)
course += [place('CubePickup3', 0, 0, 85), place('CubePickup2', -L, 0, 100)]
course += rail(110, -L, 40) + coins(114, 146, -L, 4)
course += [place('Boost', 0, 0, 160)]
course += [place('ObstacleCube', 0, 0, z) for z in (185, 200, 215, 230)]
course += [place('MovingBlock', 0, 0, z) for z in (245, 262)] + coins(188, 236, 0, 6)
course += [place('CubePickup3', L, 0, 285), place('CubePickup3', -L, 0, 300)]
course += rail(315, 0, 20)
course += [place('CubePickup2', 0, 0, 345)] + coins(348, 360, 0, 3)
track = [(0, 0), (27, 0), (30, L), (70, L), (80, 0), (90, 0), (95, -L), (150, -L), (156, 0), (280, 0),
         (283, L), (290, L), (296, -L), (306, -L), (312, 0), (370, 0)]
level('Surf03', 370, course, track, pack='Mint', music='Sounds/BGM_SPARKLE.wav', holes=(60, 120, 140, 320))
