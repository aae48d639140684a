#!/usr/bin/env python3
"""Level 6, the hardest: power-up pads that blast breakable walls, flights over the lagoon and walks along
the wall while the scenery rolls, between pickups, obstacles and gems, to the win arch."""
from course import *
from set_pieces import flight, lagoon, wall_walk, tutorial_hand, DRAG

L = 1.5
TH = 'Theme06'
# Wall-walk scenery rolls about this axis: the wall's face and the floor are both 2.625 from it.
roll = Roll(-0.125, 2.625)


course = [ground_themed(-10, 110, TH)]
wall_scenery = []

# Warm-up: heels, a first block, gems.
course += [place('HeelPickup', -L, 0, z) for z in (10, 16)]
course += [place('Obstacle', 0, 0, 24), place('Obstacle', L, 0, 24)]
course += gems(19, 27, -L)
course += [place('HeelPickup', L, 0, z) for z in (32, 37)]

# Power-up pads: one blast breaks a plain wall, two blasts break a strong one.
course += [place('PowerUpPad', L, 0, 44), place('BreakableWall', 0, 0, 51, scale=[1.25, 1, 1])]
course += gems(53, 56, 0, step=3)
course += [place('PowerUpPad', 0, 0, 61), place('PowerUpPad', 0, 0, 64),
           place('BreakableWallStrong', 0, 0, 69, scale=[1.25, 1, 1])]
course += [place('HeelPickup', -L, 0, 78)]
# One blast for two half walls: the plain one breaks, the strong one still stands and must be dodged.
course += [place('PowerUpPad', -L, 0, 86), place('BreakableWall', -1.25, 0, 93, scale=[0.6, 1, 1]),
           place('BreakableWallStrong', 1.25, 0, 93, scale=[0.6, 1, 1])]
course += gems(96, 102, -L, step=3)

# First flight over the lagoon.
course += [place('FlyTrigger', 0, 0, 107)] + flight(107, L, (0, L)) + [lagoon(110, 143, TH)]
course += [ground_themed(143, 177, TH), place('FlyLanding', 0, 0, 149)]
course += [place('HeelPickup', L, 0, 156)]
course += [place('Obstacle', 0, 0, 163), place('Obstacle', -L, 0, 166)]
course += gems(161, 167, L, step=3)

# First wall walk.
course += [place('WallWalkTrigger', 0, 0, 173)]
wall_scenery += wall_walk(177, 227, TH, roll)
wall_scenery += [roll.at('Obstacle', x, 0, 193) for x in (0, L)] + [roll.at('Gem', -L, 0, z) for z in (189, 192, 195)]
wall_scenery += [roll.at('Obstacle', x, 0, 204) for x in (0, -L)] + [roll.at('Gem', L, 0, z) for z in (200, 203, 206)]
course += [place('WallWalkExit', 0, 0, 216), ground_themed(227, 262, TH)]

# Pickups and one more blast.
course += [place('HeelPickup', -L, 0, 233)]
course += [place('PowerUpPad', L, 0, 241), place('BreakableWall', 0, 0, 248, scale=[1.25, 1, 1])]
course += gems(250, 256, 0, step=3)

# Second flight, mirrored.
course += [place('FlyTrigger', 0, 0, 259)] + flight(259, -L, (0, -L)) + [lagoon(262, 295, TH)]
course += [ground_themed(295, 313, TH), place('FlyLanding', 0, 0, 301)]

# Second wall walk, busier.
course += [place('WallWalkTrigger', 0, 0, 309)]
wall_scenery += wall_walk(313, 343, TH, roll)
wall_scenery += [roll.at('Obstacle', x, 0, 324) for x in (-L, 0)] + [roll.at('Gem', L, 0, z) for z in (321, 324)]
wall_scenery += [roll.at('Obstacle', x, 0, 331) for x in (0, L)] + [roll.at('Gem', -L, 0, z) for z in (330, 333)]
course += [place('WallWalkExit', 0, 0, 337), ground_themed(343, 395, TH)]

# Finale: a double blast through the last strong wall, gems and the arch.
course += [place('PowerUpPad', 0, 0, 355), place('PowerUpPad', 0, 0, 358),
           place('BreakableWallStrong', 0, 0, 363, scale=[1.25, 1, 1])]
course += gems(366, 378, 0, step=3)
course += [place('WinZone', 0, 0, 385)]

track = [(0, 0), (6, -L), (28, -L), (31, L), (46, L), (50, 0), (71, 0), (73, -L), (103, -L),
         # first flight: right side, then over to the left before the floating bars
         (107, L), (122, L), (127, -L), (146, -L), (150, L), (169, L),
         # first wall walk
         (174, -L), (196, -L), (198, L), (210, L), (214, 0), (230, -L), (236, -L), (239, L), (243, L), (246, 0),
         (256, 0),
         # second flight, mirrored
         (259, -L), (274, -L), (279, L), (310, L),
         # second wall walk
         (326, L), (328, -L), (335, -L), (339, 0), (400, 0)]

level('Heel06', course, track, colors=('Heel/Colors/Tropic',), order=(0, 1, 2), rings='Ring06',
      ring_colors='Heel/Colors/LagoonRings', music='Sounds/BGM_GROOVE.wav',
      extra_level={'rotateEnvironment': '#wallwalk', 'tutorialPath': ['#hand0', None, '#hand2']},
      character_children=[tutorial_hand('hand0', DRAG), tutorial_hand('hand2', DRAG)],
      extra_objects=[{'name': 'WallWalkScenery', 'id': 'wallwalk', 'position': [roll.px, roll.py, 0],
                      'children': wall_scenery}])
