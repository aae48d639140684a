#!/usr/bin/env python3
"""Level 2: jumps over water and gaps, islands to steer onto in the air, and the stomp tower at the end."""
from course import *
from set_pieces import tutorial_hand, DRAG

L = 1.5
T = 262  # the stomp tower: its top floor is flush with the course

course2 = [ground(-10, 48), ground(58, 130), ground(140, 160), ground(170, 198), ground(226, T - 1.5)]
# Water under every open stretch: a fall there ends the run.
course2 += [place('Water', 0, 0, z) for z in (53, 203, 213, 223)]
course2 += [place('GroundGap', 0, 0, 135), place('GroundGap', 0, 0, 165)]
# Islands in the water, one to each side: she steers onto them in the air.
course2 += [ground(208, 215, x=1.25, width=0.5), ground(222, 229, x=-1.25, width=0.5)]
course2 += [place('JumpTrigger', 0, 0, z) for z in (46, 131.5, 161.5, 197)]
course2 += [place('JumpTrigger', 1.25, 0, 214, scale=[0.5, 1, 1])]

course2 += [place('HeelPickup', -L, 0, z) for z in (10, 16)]
course2 += [place('HeelPickup', L, 0, z) for z in (66, 72)]
course2 += [place('HeelPickup', -L, 0, 110)]
course2 += [place('HeelPickup', 0, 0, 236)]
course2 += [place('Obstacle', 0, 0, 24), place('Obstacle', L, 0, 24), place('Obstacle', -L, 0, 70),
            place('Obstacle', 0, 0, 78), place('Obstacle', 0, 0, 100), place('Obstacle', L, 0, 118),
            place('Obstacle', -L, 0, 152), place('Obstacle', -L, 0, 182), place('Obstacle', L, 0, 186),
            place('Obstacle', -L, 0, 244), place('Obstacle', L, 0, 244)]
course2 += gems(28, 36, -L) + gems(84, 96, L) + gems(104, 116, -L) + gems(176, 188, 0) + gems(248, 256, 0)
course2 += [place('StompTower', 0, 0, T), place('WinZoneTrigger', 0, 0, T - 4)]
# Gems along the arc of the first jump, only for a runner who holds the middle.
course2 += [place('Gem', 0, y, z) for z, y in ((50, 2.3), (52.5, 2.8), (55, 2.5))]

track2 = [(0, 0), (6, -L), (38, -L), (44, 0), (60, 0), (63, L), (96, L), (100, -L), (114, -L), (118, 0),
          (126, 0), (176, 0), (188, 0), (197, 0), (203, 1.25), (215, 1.25), (219, -1.25), (229, -1.25),
          (234, 0), (262, 0)]

level('Heel02', course2, track2, colors=('Heel/Colors/Lagoon',), order=(0, 1, 2), rings='Hoop01',
      env=(), music='Sounds/BGM_SUNNY.wav', extra_level={'tutorialPath': ['#hand0']}, character_children=[tutorial_hand('hand0', DRAG)])
