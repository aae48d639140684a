#!/usr/bin/env python3
"""Level 9: wall walks straight after flights, at dusk, and its own idea, the island hop: two flights back
to back, with one small island between them to land on and take off again."""
from course import *
from set_pieces import flight, lagoon, wall_walk, tutorial_hand, DRAG

L = 1.5
TH = None  # the course art, in the level's own colours
# Wall-walk scenery rolls about this axis: the wall's face and the floor are both 2.625 from it.
roll = Roll(-0.125, 2.625)
FLY_REACH = 42  # from a fly trigger to where she comes down


def fly(z0, first_x, obstacle_x, land_z1):
    """A flight from z0 over water to ground that starts before her landing and runs to land_z1."""
    land = z0 + FLY_REACH
    return ([place('FlyTrigger', 0, 0, z0)] + flight(z0, first_x, obstacle_x) + [lagoon(z0 + 3, land - 6, TH)] +
            [ground(land - 6, land_z1), place('FlyLanding', 0, 0, land)])


course = [ground(-10, 59)]
wall_scenery = []
# Warm-up: heels, blocks, gems.
course += [place('HeelPickup', L, 0, z) for z in (8, 14)] + [place('Obstacle', 0, 0, 20), place('Obstacle', -L, 0, 20)]
course += gems(22, 30, L, step=4) + [place('HeelPickup', -L, 0, 36), place('Obstacle', L, 0, 42)]
course += gems(44, 50, 0, step=3)
# A flight, and the wall walk right after the landing.
course += fly(56, L, (0, L), 116)
course += [place('WallWalkTrigger', 0, 0, 110)]
wall_scenery += wall_walk(114, 154, TH, roll)
wall_scenery += [roll.at('Obstacle', x, 0, 126) for x in (0, L)] + [roll.at('Gem', -L, 0, z) for z in (122, 125, 128)]
wall_scenery += [roll.at('Obstacle', x, 0, 137) for x in (0, -L)] + [roll.at('Gem', L, 0, z) for z in (133, 136, 139)]
course += [place('WallWalkExit', 0, 0, 148), ground(154, 172)]
course += [place('HeelPickup', L, 0, 160), place('Obstacle', -L, 0, 164)] + gems(162, 168, L, step=3)
# The island hop: down on a small island, and off again at once.
course += fly(172, -L, (0, -L), 220)
course += [place('HeelPickup', 0, 0, 216)]
course += fly(220, L, (0, L), 290)
# The second wall walk after the last landing, busier.
course += [place('WallWalkTrigger', 0, 0, 272)]
wall_scenery += wall_walk(276, 316, TH, roll)
wall_scenery += [roll.at('Obstacle', x, 0, 286) for x in (-L, 0)] + [roll.at('Gem', L, 0, z) for z in (283, 286)]
wall_scenery += [roll.at('Obstacle', x, 0, 295) for x in (0, L)] + [roll.at('Gem', -L, 0, z) for z in (293, 296)]
wall_scenery += [roll.at('Obstacle', x, 0, 304) for x in (-L, 0)] + [roll.at('Gem', L, 0, z) for z in (302, 305)]
course += [place('WallWalkExit', 0, 0, 310), ground(316, 345)]
course += gems(320, 332, 0, step=3) + [place('Obstacle', L, 0, 326), place('Obstacle', -L, 0, 330)]
course += [place('WinZone', 0, 0, 338)]

track = [(0, 0), (5, L), (18, L), (30, L), (33, -L), (40, -L), (43, 0), (56, L), (71, L), (76, -L), (96, -L),
         (99, 0), (111, -L), (129, -L), (131, L), (146, L), (150, 0), (158, L), (170, L),
         (172, -L), (187, -L), (192, L), (212, L), (215, 0), (220, L), (235, L), (240, -L), (262, -L), (266, 0),
         (273, L), (288, L), (290, -L), (297, -L), (299, L), (309, L), (312, 0), (345, 0)]
hands = [tutorial_hand('hand0', DRAG), tutorial_hand('hand2', DRAG)]
level('Heel09', course, track, colors=('Heel/Colors/Dusk',), rings='Ring09', ring_colors='Heel/Colors/DuskRings',
      music='Sounds/BGM_DUSK.wav',
      extra_level={'rotateEnvironment': '#wallwalk', 'tutorialPath': ['#hand0', None, '#hand2']},
      character_children=hands,
      extra_objects=[{'name': 'WallWalkScenery', 'id': 'wallwalk', 'position': [roll.px, roll.py, 0],
                      'children': wall_scenery}])
