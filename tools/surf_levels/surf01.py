#!/usr/bin/env python3
"""Surf level 1: cube pickups, obstacle cubes to steer round, coins and the podium."""
from course import *

L = LANE
course = []
course += [place('CubePickup1', -L, 0, z) for z in (20, 32)] + coins(22, 40, -L)
course += [place('ObstacleCube', x, 0, 50) for x in (0, L)]
course += [place('CubePickup2', L, 0, z) for z in (65, 80)] + coins(62, 84, L, 3)
course += [place('ObstacleCube', x, 0, 100) for x in (-L, L)]
course += [place('CubePickup3', 0, 0, 115)] + coins(120, 136, 0)
course += [place('ObstacleCube', x, 0, 150) for x in (-L, 0)]
course += [place('CubePickup2', L, 0, 165)] + coins(168, 184, L)
course += [place('ObstacleCube', x, 0, 200) for x in (0, L)]
course += [place('CubePickup3', -L, 0, 215)] + coins(222, 240, -L)
course += [place('ObstacleCube', x, 0, 260) for x in (-L, L)]
course += [place('CubePickup3', 0, 0, 280), place('CubePickup2', 0, 0, 310)] + coins(285, 305, 0, 4)
course += [place('ObstacleCube', x, 0, 330) for x in (0, L)] + coins(336, 350, -L)
track = [(0, 0), (10, -L), (52, -L), (58, L), (90, L), (95, 0), (140, 0), (145, L), (186, L), (192, -L),
         (244, -L), (250, 0), (314, 0), (320, -L), (355, -L), (360, 0)]
level('Surf01', 360, course, track, pack='Morning', music='Sounds/BGM_SUNNY.wav')
