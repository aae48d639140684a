#!/usr/bin/env python3
"""Shared pieces of the surf level writers: each surfNN.py beside this file writes one level scene
(content/Scenes/SurfNN.json) from a compact course list: placed templates along a straight course (z),
the bot track (lateral value to hold at each distance), the colour pack and the music.
Run one after changing its course, python3 tools/surf_levels/surf01.py, or all: write_all.py."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
T = 'Surf/Templates/'
CUBE = 0.5
STEP = 2.5  # podium step length
LANE = 1.5  # the lateral value of the left and right lanes

# Colour packs: road, road edge, walls, sky (clear colour and fog).
PACKS = {
    'Morning': ('#F4F1EA', '#FFB347', '#5B8DEF', '#BDE6FF'),
    'Candy': ('#FFF0F6', '#FF8FC8', '#9B5DE5', '#FFD6EC'),
    'Mint': ('#EAFBF3', '#2EC4B6', '#3A86FF', '#C9F2E7'),
    'Dusk': ('#F6E7D8', '#F77F00', '#7B2CBF', '#FFC8A2'),
    'Night': ('#D9DCEB', '#4CC9F0', '#F72585', '#8E9AC9'),
}


def place(template, x=0.0, y=0.0, z=0.0, name=None, set_=None, scale=None, rotation=None, id_=None):
    o = {'template': T + template, 'position': [x, y, z]}
    if name: o['name'] = name
    if id_: o['id'] = id_
    if set_: o['set'] = set_
    if scale: o['scale'] = scale
    if rotation: o['rotation'] = rotation
    return o


def tint(obj, parts, colour):
    obj.setdefault('set', {})
    for p in parts:
        obj['set'][p + ':Engine.MeshRenderer.hasColor'] = True
        obj['set'][p + ':Engine.MeshRenderer.color'] = colour
    return obj


def road(z0, z1, pack, holes=()):
    """Road from z0 to z1, in 10-long pieces, open where a hole (a gap's start) leaves 10 units out."""
    out, z = [], z0
    r, e, _, _ = PACKS[pack]
    while z < z1:
        if any(h <= z < h + 10 for h in holes):
            z += 10
            continue
        piece = place('Road', 0, 0, z + 5)
        tint(piece, ['Slab'], r)
        tint(piece, ['EdgeL', 'EdgeR'], e)
        out.append(piece)
        z += 10
    return out


def side_walls(z0, z1, pack, sides=(-1, 1)):
    out, z = [], z0
    w = PACKS[pack][2]
    while z < z1:
        for s in sides:
            out.append(tint(place('SideWall', s * 2.75, 0, z + 5), ['Display'], w))
        z += 10
    return out


def coins(z0, z1, x, step=2.0):
    out, z = [], z0
    while z <= z1:
        out.append(place('Coin', x, 0, z))
        z += step
    return out


def rail(z, x=0.0, length=20):
    """A rail from z over `length` (20 per piece)."""
    return [place('Rail', x, 0, z + 20 * k) for k in range(int(length // 20))]


def level(name, length, course, track, pack='Morning', music='Sounds/BGM.wav', speed=10.0, steps=30,
          extra_objects=(), endless=None, surfer_set=None, holes=()):
    """A level: the course runs from z = 0 to `length`, where the finish line stands; the finish path
    climbs the podium behind it."""
    r, e, w, sky = PACKS[pack]
    zf = length
    zp = zf + 4.0
    finish_pts = [[0, 0, zf], [0, 0, zp - 1.0]]
    for i in range(steps):
        finish_pts.append([0, CUBE * (i + 1), zp + STEP * i + 0.8])
    finish_pts.append([0, CUBE * steps, zp + STEP * steps + 2])
    lvl = {'type': 'Surf.Level', 'player': '#surfer', 'speed': speed, 'coursePath': '#course',
           'finishPath': '#finish', 'gameCamera': '#gamecam', 'music': music}
    if endless:
        lvl = {k: v for k, v in dict(lvl, **endless).items() if v is not None}
    surfer = place('Surfer', id_='surfer', name='Surfer', set_=dict({'Surf.PlayerController.mainCamera': '#gamecam/Main'},
                                                                  **(surfer_set or {})))
    objects = [
        {'name': 'Level', 'id': 'level', 'components': [lvl], 'children': [surfer]},
        {'name': 'Touch', 'components': [{'type': 'Engine.TouchSurface', 'target': '#level'}]},
        {'name': 'Sun', 'rotation': [50, 30, 0], 'components': [{'type': 'Engine.SceneLight'},
                                                               {'type': 'Engine.SceneFog', 'color': sky, 'start': 40,
                                                                'end': 140}]},
        place('CameraRig', id_='gamecam', name='GameCamera', set_={'Main:Engine.SceneCamera.clearColor': sky}),
    ] + list(extra_objects)
    if not endless:
        objects += [
            {'name': 'CoursePath', 'id': 'course', 'components': [
                {'type': 'Engine.PathCurve', 'points': [[0, 0, 0], [0, 0, length / 2], [0, 0, length + 60]]}]},
            {'name': 'BotTrack', 'components': [{'type': 'Surf.BotTrack',
                                                 'points': [{'d': d, 'x': x} for d, x in track]}]},
            {'name': 'FinishPath', 'id': 'finish', 'components': [{'type': 'Engine.PathCurve', 'points': finish_pts}]},
            place('Finish', 0, 0, zf),
            place('Podium', 0, 0, zp, name='Podium'),
        ] + road(-20, zp + 10, pack, holes) + [place('Gap', 0, 0, h) for h in holes]
    objects += course
    with open(os.path.join(ROOT, 'Scenes', name + '.json'), 'w') as f:
        json.dump({'objects': objects}, f, indent=1)
        f.write('\n')
