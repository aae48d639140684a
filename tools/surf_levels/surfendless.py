#!/usr/bin/env python3
"""The endless surf level: path sections chained in shuffled order, each 60 long with its own items and
bot track, placed at the end of the one being ridden."""
import json
import os
from course import *

L = LANE
SECTION = 60


def section(name, items, track, pack='Night'):
    """A section template: its path, its road, and its items under "Items"; the bot's line rides along."""
    r, e, _, _ = PACKS[pack]
    roads = []
    for z in range(0, SECTION, 10):
        piece = place('Road', 0, 0, z + 5)
        tint(piece, ['Slab'], r)
        tint(piece, ['EdgeL', 'EdgeR'], e)
        roads.append(piece)
    doc = {'name': name, 'id': 'sec', 'components': [
        {'type': 'Surf.Pathway', 'sectionPath': '#sec/Path', 'itemRoot': '#sec/Items'}], 'children': [
        {'name': 'Path', 'components': [{'type': 'Engine.PathCurve', 'points': [[0, 0, 0], [0, 0, SECTION / 2],
                                                                                [0, 0, SECTION]]}]},
        {'name': 'Track', 'components': [{'type': 'Surf.BotTrack', 'points': [{'d': d, 'x': x} for d, x in track]}]},
        {'name': 'Road', 'children': roads},
        {'name': 'Items', 'children': items}]}
    path = os.path.join(ROOT, 'Surf', 'Sections', name + '.json')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')
    return 'Surf/Sections/' + name


sections = [
    section('Pickups', [place('CubePickup2', -L, 0, 12), place('CubePickup1', L, 0, 40)] +
            [place('ObstacleCube', x, 0, 28) for x in (0, L)] + coins(14, 24, -L, 3) + coins(42, 52, L, 3),
            [(0, 0), (6, -L), (32, -L), (36, L), (54, L), (58, 0)]),
    section('Wall', [place('CubePickup3', -L, 0, 10), place('BigWall2', 0, 0, 30), place('CubePickup1', 0, 0, 45)] +
            coins(34, 42, 0, 2), [(0, 0), (5, -L), (20, -L), (26, 0), (60, 0)]),
    section('Walls', side_walls(0, 20, 'Night') + [place('CubePickup2', L, 0, 12)] +
            [place('ObstacleCube', x, 0, 35) for x in (-L, 0)] + coins(20, 30, L, 2) +
            [place('BigWall3', 0, 0, 44), place('CubePickup3', L, 0, 50)], [(0, 0), (5, L), (56, L), (60, 0)]),
]
level('SurfEndless', 0, [], [(0, 0)], pack='Night', music='Sounds/BGM_DREAMY.wav',
      endless={'type': 'Surf.LevelEndlessMode', 'listPathways': sections, 'coursePath': None, 'finishPath': None},
      surfer_set={'Surf.PlayerController.droppedSkateLifetime': 4})
