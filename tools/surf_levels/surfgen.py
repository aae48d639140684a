#!/usr/bin/env python3
"""The generated surf level: a zigzag road of pooled platform cubes laid by the map generator as the
surfer rides, with rows of lane items from its table and the finish zone at the end. The generator node
is scaled by GEN (a platform cube is one unit of it); lane items are scaled back to world size."""
import json
import os
from course import *
import art

GEN = 5.0
G = 'Surf/Templates/Gen/'


def write(name, doc):
    art.write(G + name, doc)
    return G + name


tile = art.material('GenPlatform', '#7FD1FF')
arrow = art.material('GenArrow', '#FFFFFF', 'UNLIT')
post = art.material('GenPost', '#FFB347')


def shape(name, extra=()):
    return {'name': name, 'active': False, 'layer': 1, 'components': [
        {'type': 'Engine.BoxCollider', 'size': [1, 1, 1], 'center': [0, 0.5, 0]}], 'children': [
        art.box('Tile', (1, 1, 1), tile, (0, 0.5, 0))] + list(extra)}


platform = write('Platform', {'name': 'Platform', 'id': 'p', 'tag': 'Platform', 'components': [
    {'type': 'Surf.CubeElement', 'BLOCK': '#p/BLOCK', 'TURN_LEFT': '#p/TurnLeft', 'TURN_RIGHT': '#p/TurnRight'}],
    'children': [shape('BLOCK'),
                 shape('TurnLeft', [art.box('Arrow', (0.08, 0.004, 0.5), arrow, (0, 1.002, 0), rot=(0, -45, 0))]),
                 shape('TurnRight', [art.box('Arrow', (0.08, 0.004, 0.5), arrow, (0, 1.002, 0), rot=(0, 45, 0))]),
                 art.box('Deco', (0.05, 0.3, 0.05), post, (0.55, 0.85, 0))]})
# A lane block: a red cube to pick up, or a blue one that costs height; the generator shows one.
red = art.material('GenRed', '#FF5C5C')
blue = art.material('GenBlue', '#4D7CFE')
stack = write('Stack', {'name': 'Stack', 'children': [
    {'name': 'CubeRed', 'layer': 4, 'components': [
        {'type': 'Surf.SkatePickup'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1, 1.2, 0.8], 'center': [0, 0.6, 0]}],
     'children': [art.box('Cube', (0.45, 0.45, 0.45), red, (0, 0.23, 0), shape='ROUNDED_BOX', corner=0.05)]},
    {'name': 'CubeBlue', 'layer': 3, 'id': 'blue', 'components': [
        {'type': 'Surf.CubeObstacle'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [0.22, 0.25, 0.08], 'center': [0, 0.125, 0]}],
     'children': [art.box('Cube', (0.25, 0.25, 0.25), blue, (0, 0.125, 0), shape='ROUNDED_BOX', corner=0.02)]}]})
# A fly gap: the pad (first child) and the hole's volume (second), in platform units.
fly_gap = write('FlyGap', {'name': 'FlyGap', 'children': [
    {'template': T + 'FlyPad', 'name': 'Pad', 'position': [0, 1, -0.45], 'scale': [0.2, 0.2, 0.2]},
    {'name': 'Hole', 'position': [0, 1, 0], 'tag': 'Gap', 'layer': 5, 'components': [
        # At the hole's far edge: a surfer the pad lifted is well above it by then, even boosted.
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1, 0.12, 0.2], 'center': [0, 0.06, 0.4]}]}]})
# The finish zone, authored at a fifth of its size: the generator scales it by the generator's scale.
finish_pts = [[0, 0, -2.5], [0, 0, 3.0]]
for i in range(30):
    finish_pts.append([0, CUBE * (i + 1), 4.0 + STEP * i + 0.8])
finish_pts.append([0, CUBE * 30, 4.0 + STEP * 30 + 2])
zone = write('FinishZone', {'name': 'FinishZone', 'children': [{'name': 'Content', 'position': [0, 1, 0], 'scale': [0.2, 0.2, 0.2], 'children': [
    {'name': 'FinishPath', 'components': [{'type': 'Engine.PathCurve', 'points': finish_pts}]},
    {'name': 'Floor', 'position': [0, 0, 0], 'children': [art.box('Tile', (5, 1, 7), tile, (0, -0.5, 0.5))],
     'layer': 1, 'components': [{'type': 'Engine.BoxCollider', 'size': [5, 1, 7], 'center': [0, -0.5, 0.5]}]},
    {'template': T + 'Finish', 'position': [0, 0, -2.4]},
    {'template': T + 'Podium', 'position': [0, 0, 4.0]}]}]})

rows = [('NONE', 'NONE', 'NONE', 6)]
pattern = [
    ('STACK', 'OBSTACLE', 'COIN', 4), ('OBSTACLE', 'STACK', 'WALL', 4), ('COIN', 'COIN', 'COIN', 3),
    ('WALL', 'STACK', 'OBSTACLE', 4), ('NONE', 'FLYGAP', 'NONE', 5), ('STACK', 'STACK', 'NONE', 4),
    ('NONE', 'BOOST', 'NONE', 3), ('OBSTACLE', 'OBSTACLE', 'OBSTACLE', 3), ('COIN', 'COIN', 'COIN', 3),
    ('WALL', 'STACK', 'WALL', 4),
]
rows += pattern * 2
gen = {'type': 'Surf.MapGenerator', 'isAutoGenerate': True, 'stack': stack, 'rail': T + 'Rail',
       'obstacle': T + 'ObstacleCube', 'gap': fly_gap, 'finishZone': zone, 'coin': T + 'Coin', 'boost': T + 'Boost',
       'flyGap': fly_gap, 'isRandom': False, 'minX': 5, 'minZ': 5, 'maxNumOfCubeInLine': 140, 'platformScale': 2,
       'mapLoadSpeed': 0.1, 'shapeColors': ['#7FD1FF', '#FFB3C7', '#B9F6A8', '#FFE08A'],
       'platformMaterial': 'Materials/Surf/GenPlatform', 'scaleValue': 1, 'isZ': False, 'wallStep': 1.0,
       'roadPath': '#course', 'botTrack': '#bottrack',
       'planeParams': [{'Land0': a, 'Land1': b, 'Land2': c, 'Distance': d} for a, b, c, d in rows]}
pools = {'type': 'Surf.PoolManager', 'ObjectPools': [
    {'parent': '#generator', 'amount': 150, 'objectTemplate': platform, 'nameObject': 'platform'},
    {'parent': '#generator', 'amount': 30, 'objectTemplate': stack, 'nameObject': 'stack'}]}
extra = [
    {'name': 'Generator', 'id': 'generator', 'scale': [GEN, GEN, GEN], 'components': [gen, pools]},
    {'name': 'CoursePath', 'id': 'course', 'components': [{'type': 'Engine.PathCurve', 'points': []}]},
    {'name': 'BotTrack', 'id': 'bottrack', 'components': [{'type': 'Surf.BotTrack', 'points': []}]},
]
level('SurfGenerated', 0, [], [(0, 0)], pack='Dusk', music='Sounds/BGM.wav', extra_objects=extra,
      endless={'type': 'Surf.Level', 'coursePath': '#course', 'finishPath': None})
