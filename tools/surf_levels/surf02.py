#!/usr/bin/env python3
"""Surf level 2: big walls that take the cubes below the top one that touches, side walls, the high
platform, a ramp over a low wall, and jump plates."""
from course import *

L = LANE
course = []
course += [place('CubePickup2', L, 0, z) for z in (15, 28)] + coins(18, 32, L, 3)
course += [place('BigWall2', 0, 0, 45)]
course += [place('CubePickup3', L, 0, 60), place('CubePickup2', -L, 0, 78)]
course += side_walls(60, 80, 'Candy', sides=(-1,)) + coins(62, 72, L, 2.5)
course += [place('BigWall3', 0, 0, 95)]
course += [place('CubePickup3', 0, 0, 110)]
course += [place('HighPlatform', 0, 0, 125)] + [place('Coin', x, 5, z) for z in (130, 134, 138) for x in (0,)]
course += [place('CubePickup2', -L, 5, 140)]
course += [place('Jump', 0, 0, 160), place('Jump', 0, 0, 170)]
course += [place('Ramp', 0, 0, 185), place('BigWall1', 0, 0, 190)]
course += [place('CubePickup3', L, 0, 205), place('CubePickup3', -L, 0, 225)]
course += [place('ObstacleCube', x, 0, 215) for x in (0, L)]
course += side_walls(240, 260, 'Candy') + [place('BigWall2', 0, 0, 255)]
course += [place('CubePickup2', 0, 0, 272), place('CubePickup3', 0, 0, 290)] + coins(276, 300, 0, 4)
course += [place('BigWall3', 0, 0, 315)]
course += [place('CubePickup3', L, 0, 330)] + coins(334, 346, L)
track = [(0, 0), (8, L), (50, L), (55, L), (70, L), (73, -L), (82, -L), (90, 0), (138, 0), (140, -L), (145, -L), (150, 0),
         (205, 0), (206, L), (208, L), (212, -L), (230, -L), (236, 0), (322, 0), (326, L), (350, L), (354, 0)]
level('Surf02', 355, course, track, pack='Candy', music='Sounds/BGM_GROOVE.wav')
