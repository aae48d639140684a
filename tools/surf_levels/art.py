#!/usr/bin/env python3
"""Writes the surf mode's art and templates: the surfer's animation controller (from the runner's poses),
the cube looks of every "skate" item, the course pieces and the surfer. Run after changing a piece:
python3 tools/surf_levels/art.py (write_all.py runs it too)."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
T = 'Surf/Templates/'
M = 'Materials/Surf/'


def write(rel, doc):
    path = os.path.join(ROOT, rel + '.json')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(doc, f, indent=1)
        f.write('\n')


def material(name, colour, shader='LIT'):
    write(M + name, {'type': 'Engine.Material', 'shader': shader,
                     'colors': {'_Color': colour, '_HColor': '#FFFFFF', '_SColor': '#FFFFFF', '_Tint': '#FFFFFF'}})
    return M + name


def box(name, size, mat, pos=(0, 0, 0), rot=None, shape='BOX', **extra):
    r = {'type': 'Engine.MeshRenderer', 'shape': shape, 'size': list(size), 'material': mat}
    if shape == 'ROUNDED_BOX': r['cornerRadius'] = extra.pop('corner', 0.06)
    o = {'name': name, 'position': list(pos), 'components': [r]}
    if rot: o['rotation'] = list(rot)
    return o


def shape(name, kind, mat, pos=(0, 0, 0), rot=None, scale=None, **fields):
    r = {'type': 'Engine.MeshRenderer', 'shape': kind, 'material': mat}
    r.update(fields)
    o = {'name': name, 'position': list(pos), 'components': [r]}
    if rot: o['rotation'] = list(rot)
    if scale: o['scale'] = list(scale)
    return o


# ---- The surfer's animation controller: the runner's poses under the surf mode's trigger names ----
def animation():
    src = json.load(open(os.path.join(ROOT, 'Animation', 'HeelCharacter.json')))
    states = {s['name']: s for s in src['states']}
    pick = [('Idle', 'Idle'), ('stack', 'Skate'), ('balance', 'BeamWalk'), ('fall', 'Fall'), ('fly', 'Fly'),
            ('jump', 'Jump'), ('win', 'Dance')]
    out = []
    for name, from_ in pick:
        s = dict(states[from_])
        s['name'] = name
        out.append(s)
    triggers = ['start', 'stack', 'balance', 'fall', 'fly', 'jump', 'win']
    target = {'start': 'stack'}
    write('Animation/Surfer', {
        'type': 'Engine.AnimatorController', 'defaultState': 'Idle',
        'parameters': [{'name': t, 'type': 'TRIGGER'} for t in triggers],
        'states': out,
        'transitions': [{'from': '*', 'to': target.get(t, t), 'conditions': [{'parameter': t, 'mode': 'TRIGGER'}],
                         'canTransitionToSelf': True} for t in triggers]})


# ---- Cube looks, one per "skate" item of the catalogue ----
CUBE = 0.5
LOOKS = {
    # name: (body colour, trim colour, decoration)
    'wooden': ('#C08A52', '#8A5A2E', 'planks'),
    'candy': ('#FF8FC8', '#FFFFFF', 'stripes'),
    'chrome': ('#C9D3DE', '#7F8C99', 'rivets'),
    'lava': ('#3A2420', '#FF5A1F', 'cracks'),
    'ice': ('#B8ECFF', '#FFFFFF', 'frost'),
    'galaxy': ('#2B1B5A', '#F4E36B', 'stars'),
    'watermelon': ('#3FAE4A', '#FF4F6A', 'melon'),
    'gold': ('#F2C230', '#FFF1A8', 'rivets'),
    'pixel': ('#4B7BFF', '#FFD93B', 'pixels'),
    'thunder': ('#3D3F4F', '#FFE23B', 'bolt'),
}


def skate_looks():
    h = CUBE / 2
    for name, (body, trim, deco) in LOOKS.items():
        mb = material('Skate_' + name, body)
        mt = material('Skate_' + name + '_trim', trim)
        kids = [box('Body', (CUBE, CUBE, CUBE), mb, shape='ROUNDED_BOX', corner=0.05)]
        f = h + 0.004  # just proud of the faces
        if deco == 'planks':
            kids += [box('Plank%d' % i, (CUBE * 0.96, 0.03, 0.02), mt, (0, -h + 0.12 + 0.13 * i, -f)) for i in range(3)]
            kids += [box('PlankS%d' % i, (0.02, 0.03, CUBE * 0.96), mt, (f, -h + 0.12 + 0.13 * i, 0)) for i in range(3)]
        elif deco == 'stripes':
            kids += [box('Stripe%d' % i, (0.07, CUBE * 1.01, CUBE * 1.01), mt, (-0.16 + 0.16 * i, 0, 0)) for i in range(3)]
        elif deco == 'rivets':
            for sx in (-1, 1):
                for sy in (-1, 1):
                    kids.append(shape('Rivet%d%d' % (sx, sy), 'SPHERE', mt, (sx * 0.17, sy * 0.17, -f), radius=0.03,
                                      segments=8))
            kids.append(box('Band', (CUBE * 1.01, 0.06, CUBE * 1.01), mt))
        elif deco == 'cracks':
            kids += [box('Crack0', (0.3, 0.03, 0.02), mt, (-0.03, 0.05, -f), rot=(0, 0, 30)),
                     box('Crack1', (0.22, 0.03, 0.02), mt, (0.06, -0.08, -f), rot=(0, 0, -25)),
                     box('Crack2', (0.02, 0.03, 0.3), mt, (f, 0.02, 0), rot=(25, 0, 0)),
                     box('Glow', (CUBE * 0.7, 0.02, CUBE * 0.7), mt, (0, h + 0.004, 0))]
        elif deco == 'frost':
            kids += [box('Cap', (CUBE * 1.02, 0.08, CUBE * 1.02), mt, (0, h - 0.03, 0), shape='ROUNDED_BOX', corner=0.03),
                     shape('Icicle0', 'CONE', mt, (-0.12, -h + 0.02, -f), rot=(180, 0, 0), radius=0.03, height=0.1),
                     shape('Icicle1', 'CONE', mt, (0.1, -h + 0.02, -f), rot=(180, 0, 0), radius=0.025, height=0.08)]
        elif deco == 'stars':
            for i, (x, y) in enumerate([(-0.14, 0.12), (0.1, 0.05), (-0.02, -0.13), (0.15, -0.14)]):
                kids.append(shape('Star%d' % i, 'SPHERE', mt, (x, y, -f), radius=0.025, segments=6))
                kids.append(shape('StarS%d' % i, 'SPHERE', mt, (f, y, x), radius=0.025, segments=6))
        elif deco == 'melon':
            kids += [box('Rind', (CUBE * 1.01, 0.07, CUBE * 1.01), material('Skate_melon_rind', '#E9F7C6'),
                         (0, h - 0.1, 0)),
                     box('Flesh', (CUBE * 1.01, 0.06, CUBE * 1.01), mt, (0, h - 0.03, 0))]
            kids += [shape('Seed%d' % i, 'SPHERE', material('Skate_melon_seed', '#222222'), (-0.12 + 0.12 * i, h - 0.03, -f),
                           radius=0.018, segments=6) for i in range(3)]
        elif deco == 'pixels':
            for i in range(4):
                for j in range(4):
                    if (i + j) % 2 == 0:
                        kids.append(box('Px%d%d' % (i, j), (0.11, 0.11, 0.02), mt, (-0.18 + 0.12 * i, -0.18 + 0.12 * j, -f)))
        elif deco == 'bolt':
            kids += [box('Bolt0', (0.06, 0.2, 0.02), mt, (0.03, 0.08, -f), rot=(0, 0, -20)),
                     box('Bolt1', (0.14, 0.05, 0.02), mt, (0, 0, -f)),
                     box('Bolt2', (0.06, 0.2, 0.02), mt, (-0.03, -0.08, -f), rot=(0, 0, -20)),
                     box('BoltS', (0.02, 0.3, 0.06), mt, (f, 0, 0), rot=(20, 0, 0))]
        write('Characters/Skates/' + name, {'name': 'Skate_' + name, 'children': kids})


# ---- Course pieces ----
def pieces():
    road = material('Road', '#F4F1EA')
    edge = material('RoadEdge', '#FFB347')
    wall = material('Wall', '#5B8DEF')
    obstacle = material('Obstacle', '#E84A5F')
    pickup = material('Pickup', '#FFD23F')
    coin = material('Coin', '#FFC93C')
    boost = material('Boost', '#39D2FF')
    rail = material('Rail', '#9AA5B1')
    platform = material('Platform', '#7BC67B')
    ramp = material('Ramp', '#FF9F43')
    stuck = material('Stuck', '#6C5CE7')
    fly = material('FlyPad', '#00D2A0')
    glow = material('Glow', '#FFFFFF', 'UNLIT')
    spark = material('Spark', '#FFE066', 'UNLIT')
    marker = material('Marker', '#FF5E99')
    podium = [material('Podium%d' % i, c) for i, c in enumerate(
        ['#FF6B6B', '#FFA94D', '#FFD43B', '#69DB7C', '#38D9A9', '#4DABF7', '#748FFC', '#DA77F2', '#F783AC', '#FFFFFF'])]

    # A 10-long, 5-wide stretch of road, its top at y = 0.
    write(T + 'Road', {'name': 'Road', 'layer': 1, 'components': [
        {'type': 'Engine.BoxCollider', 'size': [5, 1, 10], 'center': [0, -0.5, 0]}], 'children': [
        box('Slab', (5, 0.6, 10), road, (0, -0.3, 0)),
        box('EdgeL', (0.25, 0.7, 10), edge, (-2.62, -0.3, 0)), box('EdgeR', (0.25, 0.7, 10), edge, (2.62, -0.3, 0))]})
    # A side wall that stops steering half a unit before it (rays on the "Wall" layer).
    write(T + 'SideWall', {'name': 'SideWall', 'layer': 11, 'components': [
        {'type': 'Engine.BoxCollider', 'size': [0.4, 1.6, 10], 'center': [0, 0.8, 0]}], 'children': [
        box('Display', (0.4, 1.6, 10), wall, (0, 0.8, 0), shape='ROUNDED_BOX', corner=0.1)]})
    # The pile's cube; its look comes from the equipped "skate" item.
    write(T + 'Cube', {'name': 'Cube', 'id': 'cube', 'tag': 'DeadCollider', 'layer': 2, 'components': [
        {'type': 'Surf.Skate', 'display': '#cube/Display'},
        {'type': 'Engine.Rigidbody', 'mass': 1, 'isKinematic': True},
        # Shorter than the cube, so neighbours in the pile (a cube's height apart) never share a pair to test.
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [CUBE * 0.9, CUBE * 0.7, 0.25]}],
        'children': [{'name': 'Display'}]})
    # A pickup of n cubes: one child per cube.
    for n in (1, 2, 3, 5):
        write(T + 'CubePickup%d' % n, {'name': 'CubePickup', 'layer': 4, 'components': [
            {'type': 'Surf.SkatePickup'},
            {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1, 0.6 + CUBE * n, 0.8],
             'center': [0, (0.6 + CUBE * n) / 2, 0]}],
            'children': [box('Cube%d' % i, (CUBE * 0.9, CUBE * 0.9, CUBE * 0.9), pickup,
                             (0, CUBE * 0.45 + CUBE * i, 0), shape='ROUNDED_BOX', corner=0.05) for i in range(n)]})
    # An obstacle cube: three height steps, or knocked away by a boost.
    write(T + 'ObstacleCube', {'name': 'ObstacleCube', 'layer': 3, 'components': [
        {'type': 'Surf.CubeObstacle', 'knockBody': '#ob/Body'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [0.9, 0.9, 0.3], 'center': [0, 0.45, 0]}],
        'id': 'ob', 'children': [{'name': 'Body', 'components': [
            {'type': 'Engine.Rigidbody', 'mass': 40, 'isKinematic': True},
            # Clear of the road while it stands, so it costs the physics step nothing until knocked away.
            {'type': 'Engine.BoxCollider', 'size': [0.8, 0.8, 0.8], 'center': [0, 0.5, 0]}], 'children': [
            box('Display', (0.9, 0.9, 0.9), obstacle, (0, 0.45, 0), shape='ROUNDED_BOX', corner=0.08)]}]})
    # A wall across the road, `h` cubes high: the cubes below the top one that touches stay behind.
    for h in (1, 2, 3, 4):
        height = CUBE * h
        write(T + 'BigWall%d' % h, {'name': 'BigWall', 'layer': 3, 'id': 'bw', 'components': [
            {'type': 'Surf.BigObstacle', 'knockBody': '#bw/Body'},
            {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, height - 0.1, 0.12],
             'center': [0, (height - 0.1) / 2, 0]}], 'children': [{'name': 'Body', 'components': [
                {'type': 'Engine.Rigidbody', 'mass': 200, 'isKinematic': True}], 'children': [
                box('Brick%d_%d' % (r, c), (0.98, CUBE * 0.96, 0.5), wall, (-2 + c, CUBE * (r + 0.5), 0.25),
                    shape='ROUNDED_BOX', corner=0.05) for r in range(h) for c in range(5)]}]})
    # A rail over the road: ride it (its volume widens when entered) and keep the balance.
    write(T + 'Rail', {'name': 'Rail', 'tag': 'Rail', 'layer': 8, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1.2, 2, 20], 'center': [0, 0.5, 10]}],
        'children': [
            {'name': 'Line', 'components': [{'type': 'Engine.PathCurve', 'points': [[0, 0.8, -1], [0, 0.8, 10], [0, 0.8, 21]]}]},
            shape('Bar', 'CYLINDER', rail, (0, 0.7, 10), rot=(90, 0, 0), radius=0.08, height=20),
            box('PostA', (0.12, 0.7, 0.12), rail, (0, 0.35, 0.5)), box('PostB', (0.12, 0.7, 0.12), rail, (0, 0.35, 10)),
            box('PostC', (0.12, 0.7, 0.12), rail, (0, 0.35, 19.5))]})
    # A raised platform 5 high and 20 long; its volume lifts the surfer onto it and lets it down after.
    write(T + 'HighPlatform', {'name': 'HighPlatform', 'tag': 'HighPlatform', 'layer': 5, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 10, 20], 'center': [0, 5, 10]}], 'children': [
        box('Block', (5, 4.9, 20), platform, (0, 2.45, 10.8), shape='ROUNDED_BOX', corner=0.2),
        box('Step', (5, 0.2, 0.8), edge, (0, 4.9, 0.6))]})
    # A kicker ramp: the surfer pitches up and hops.
    write(T + 'Ramp', {'name': 'Ramp', 'tag': 'Ramp', 'layer': 5, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 1, 0.5], 'center': [0, 0.5, 0]}], 'children': [
        box('Slope', (4.6, 0.1, 2.2), ramp, (0, 0.25, -0.6), rot=(-14, 0, 0))]})
    # A jump plate that slides under the surfer.
    write(T + 'Jump', {'name': 'Jump', 'tag': 'Jump', 'layer': 5, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1.2, 1, 0.5], 'center': [0, 0.5, 0]}], 'children': [
        box('Plate', (1.1, 0.08, 1.1), ramp, (0, 0.04, 0), shape='ROUNDED_BOX', corner=0.03)]})
    # The finish line: the level follows its finish path from here.
    write(T + 'Finish', {'name': 'Finish', 'tag': 'Finish', 'layer': 5, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 2, 0.5], 'center': [0, 1, 0]}], 'children': [
        box('Line%d' % i, (0.5, 0.02, 0.5), glow if i % 2 == 0 else wall, (-2.25 + 0.5 * i, 0.011, 0)) for i in range(10)] + [
        box('PostL', (0.2, 3, 0.2), edge, (-2.6, 1.5, 0)), box('PostR', (0.2, 3, 0.2), edge, (2.6, 1.5, 0)),
        box('Banner', (5.4, 0.5, 0.1), glow, (0, 3, 0))]})
    # A hole in the road: deadly unless a rail or a flight carries the surfer over it.
    write(T + 'Gap', {'name': 'Gap', 'tag': 'Gap', 'layer': 5, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 0.6, 1], 'center': [0, 0.3, 0.5]}], 'children': [
        box('Dark', (5, 0.02, 10), material('GapDark', '#2A2A3A', 'UNLIT'), (0, -0.5, 5))]})
    # A wall too tall to pass: steer round it.
    write(T + 'StuckWall', {'name': 'StuckWall', 'tag': 'Stuck', 'layer': 3, 'components': [
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1.6, 8, 0.4], 'center': [0, 4, 0]}], 'children': [
        box('Display', (1.6, 8, 0.6), stuck, (0, 4, 0), shape='ROUNDED_BOX', corner=0.15)]})
    # A fly pad: the surfer rises 5 and glides down.
    write(T + 'FlyPad', {'name': 'FlyPad', 'layer': 5, 'components': [
        {'type': 'Surf.FlyTrigger'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 1, 1], 'center': [0, 0.5, 0]}], 'children': [
        box('Pad', (4.6, 0.08, 1.4), fly, (0, 0.04, 0), shape='ROUNDED_BOX', corner=0.04),
        shape('Arrow', 'CONE', glow, (0, 0.1, 0), rot=(90, 0, 0), radius=0.4, height=0.8)]})
    # A marker the surfer rides through: pops and goes.
    write(T + 'MultiplierMarker', {'name': 'MultiplierMarker', 'layer': 5, 'components': [
        {'type': 'Surf.MultiplierNumberTrigger', 'hitFX': T + 'Pop'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 3, 0.4], 'center': [0, 1.5, 0]}], 'children': [
        shape('Ring', 'CYLINDER', marker, (0, 2.2, 0), rot=(90, 0, 0), radius=0.8, height=0.1),
        shape('Core', 'CYLINDER', glow, (0, 2.2, -0.06), rot=(90, 0, 0), radius=0.5, height=0.1)]})
    write(T + 'Pop', {'name': 'Pop', 'children': [
        shape('Burst', 'SPHERE', spark, scale=(1, 1, 1), radius=0.4, segments=10)]})
    # Coins and boosts hover, pulse and spin.
    anim = {'type': 'Surf.PowerUpAnimation', 'rotationSpeedsInDegreePerSecond': [0, 180, 0], 'scaleMin': 0.9,
            'scaleMax': 1.1, 'scaleCycleDuration': 1.2, 'yOffsetAmplitude': 0.15, 'yOffsetCycleDuration': 1.6}
    write(T + 'Coin', {'name': 'Coin', 'tag': 'Coin', 'layer': 4, 'components': [
        {'type': 'Surf.Collectable'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [0.8, 1.4, 0.6], 'center': [0, 0.7, 0]}], 'children': [
        {'name': 'Spin', 'position': [0, 0.8, 0], 'components': [anim], 'children': [
            shape('Disc', 'CYLINDER', coin, rot=(90, 0, 0), radius=0.28, height=0.07, segments=14),
            shape('Mark', 'CYLINDER', material('CoinMark', '#FFE8A3'), (0, 0, -0.04), rot=(90, 0, 0), radius=0.14,
                  height=0.02, segments=10)]}]})
    write(T + 'Boost', {'name': 'Boost', 'tag': 'Boost', 'layer': 4, 'components': [
        {'type': 'Surf.Collectable'},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [1, 1.6, 0.8], 'center': [0, 0.8, 0]}], 'children': [
        {'name': 'Spin', 'position': [0, 0.9, 0], 'components': [anim], 'children': [
            shape('Bolt', 'CONE', boost, (0, 0.15, 0), radius=0.25, height=0.5),
            shape('Tail', 'CONE', boost, (0, -0.2, 0), rot=(180, 0, 0), radius=0.25, height=0.5)]}]})
    # A moving obstacle: sways across the road (the surfer's pile re-lays out when it passes through).
    write(T + 'MovingBlock', {'name': 'MovingBlock', 'components': [
        {'type': 'TrignometricMovement', 'Distance': [1.6, 0, 0], 'MovementFrequency': [2.2, 0, 0],
         'advancePerFrame': 0}], 'children': [{'template': T + 'ObstacleCube', 'name': 'ObstacleCube'}]})
    # The finish podium: steps rising one cube each, coloured by the multiplier they lead to.
    steps = []
    for i in range(30):
        steps.append({'name': 'Step%02d' % i, 'position': [0, 0, 2.5 * i], 'layer': 5, 'components': [
            {'type': 'Surf.PodiumObstacle'},
            {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [5, 1.5, 0.3],
             'center': [0, CUBE * (i + 1) + 0.4, 0.2]}], 'children': [
            box('Block', (5, CUBE * (i + 1) + 1, 2.5), podium[min(i // 3, 9)], (0, (CUBE * (i + 1) - 1) / 2, 1.25),
                shape='ROUNDED_BOX', corner=0.06)]})
    write(T + 'Podium', {'name': 'Podium', 'children': steps})
    # The camera rig, carried with the level node.
    write(T + 'CameraRig', {'name': 'GameCamera', 'id': 'gamecam', 'components': [
        {'type': 'Surf.GameCamera', 'mainCamera': '#gamecam/Main'}], 'children': [
        {'name': 'Main', 'position': [0, 3.6, -7.5], 'rotation': [14, 0, 0], 'components': [
            {'type': 'Engine.SceneCamera', 'fieldOfView': 60, 'clearColor': '#BDE6FF', 'farClip': 300}]}]})
    # The surfer: a pile of cubes under a dressed character.
    write(T + 'Surfer', {'name': 'Surfer', 'id': 'surfer', 'layer': 2, 'components': [
        {'type': 'Engine.Rigidbody', 'mass': 1, 'isKinematic': True},
        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [0.6, 0.4, 0.6], 'center': [0, 0.35, 0]},
        {'type': 'Surf.PlayerController', 'display': '#surfer/Display', 'character': '#surfer/Display/Character',
         'body': '#surfer/Display/Character/Body', 'outfitModel': '#surfer/Display/Character/Body/Model',
         'animChar': '#surfer/Display/Character/Body/Model', 'grindEffect': '#surfer/Grind',
         'powerUpEffect': '#surfer/PowerUp', 'PileRoot': '#surfer/Pile', 'Skates': ['#surfer/Pile/Cube0'],
         'SkateTemplate': T + 'Cube', 'skateHeight': CUBE, 'MaxSideValue': 2, 'smoothTime': 0.08,
         'bounceObstacleLayer': ['Wall']}], 'children': [
        {'name': 'Display', 'position': [0, 0.4, 0], 'children': [
            {'name': 'Character', 'position': [0, 0.1, 0], 'children': [
                {'name': 'Body', 'layer': 6, 'components': [
                    {'type': 'Engine.Rigidbody', 'mass': 20, 'isKinematic': True},
                    {'type': 'Engine.BoxCollider', 'size': [0.5, 1.6, 0.4], 'center': [0, 0.8, 0]}], 'children': [
                    {'template': 'Heel/Models/Skins/Skin01', 'name': 'Model', 'rotation': [0, 0, 0],
                     'set': {'Engine.Animator.controller': 'Animation/Surfer'}}]}]}]},
        {'name': 'Pile', 'position': [0, CUBE / 2, 0], 'children': [
            {'template': T + 'Cube', 'name': 'Cube0'}]},
        {'name': 'Grind', 'active': False, 'children': [
            shape('Spark%d' % i, 'SPHERE', spark, (x, 0.05, z), radius=0.06, segments=6)
            for i, (x, z) in enumerate([(-0.3, -0.3), (0.25, -0.4), (0, -0.55)])]},
        {'name': 'PowerUp', 'active': False, 'children': [
            shape('Trail%d' % i, 'CONE', boost, (x, 0.6, -0.8), rot=(-90, 0, 0), radius=0.12, height=1.2, segments=8)
            for i, x in enumerate((-0.45, 0.45))]}]})


if __name__ == '__main__':
    animation()
    skate_looks()
    pieces()
    print('written surf art and templates')
