#!/usr/bin/env python3
"""Surf level 4: gaps crossed on fly pads, stuck walls to steer round, multiplier markers, and all that
came before."""
from course import *

L = LANE
course = []
course += [place('CubePickup3', 0, 0, 15), place('CubePickup3', -L, 0, 30)] + coins(18, 26, 0, 2)
course += [place('StuckWall', x, 0, 45) for x in (0, L)]
course += [place('FlyPad', 0, 0, 58)] + coins(64, 72, 0, 4)
course += [place('MultiplierMarker', 0, 0, 85)]
course += [place('CubePickup3', L, 0, 95), place('BigWall2', 0, 0, 110)]
course += [place('StuckWall', x, 0, 125) for x in (-L, L)]
course += rail(135, 0) + coins(138, 150, 0, 4)
course += [place('CubePickup5', -L, 0, 170), place('StuckWall', L, 0, 170), place('StuckWall', 0, 0, 180)]
course += [place('FlyPad', 0, 0, 198)] + [place('Coin', 0, 5, z) for z in (203, 207)]
course += [place('Boost', 0, 0, 222)] + [place('ObstacleCube', 0, 0, z) for z in (240, 255)]
course += [place('MovingBlock', 0, 0, 270), place('MultiplierMarker', 0, 0, 280)]
course += [place('CubePickup3', L, 0, 300), place('BigWall3', 0, 0, 315), place('CubePickup3', 0, 0, 330)]
course += side_walls(340, 360, 'Dusk') + coins(342, 358, 0, 4)
track = [(0, 0), (28, 0), (30, -L), (50, -L), (54, 0), (90, 0), (93, L), (100, L), (105, 0), (160, 0),
         (164, -L), (185, -L), (190, 0), (295, 0), (297, L), (305, L), (310, 0), (370, 0)]
level('Surf04', 370, course, track, pack='Dusk', music='Sounds/BGM_NIGHT.wav', holes=(60, 140, 200))
