#!/usr/bin/env python3
"""Writes the runner level scenes (content/Scenes/HeelNN.json) from the compact course lists below.

Each course is a list of placed templates along z, plus the bot track (lateral position to hold along z,
and gestures at given z). Run it after changing a course: python3 tools/heel_levels.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', 'content')
T = 'Heel/Templates/'


def place(template, x=0.0, y=0.0, z=0.0, name=None, set_=None, scale=None, rotation=None, id_=None):
    o = {'template': T + template, 'position': [x, y, z]}
    if name: o['name'] = name
    if id_: o['id'] = id_
    if set_: o['set'] = set_
    if scale: o['scale'] = scale
    if rotation: o['rotation'] = rotation
    return o


def ground(z0, z1, x=0.0, y=0.0, width=1.0):
    """A floor from z0 to z1 (the ground template is 10 long and 5 wide, the runner's sideways range)."""
    return place('Ground', x, y, (z0 + z1) / 2, scale=[width, 1, (z1 - z0) / 10.0])


def level(name, course, track, actions=(), colors=('Heel/Colors/Pink',), order=(0, 1, 2), rings='Ring01',
          extra_level=None, env=()):
    lvl = {'type': 'Heel.Level', 'character': '#char', 'gameCamera': '#gamecam',
           'colorChangePacks': list(colors), 'colorOrder': list(order), 'music': 'Sounds/BGM.wav',
           'environment': '#env'}
    if extra_level: lvl.update(extra_level)
    objects = [
        {'name': 'Level', 'id': 'level', 'components': [lvl]},
        {'name': 'Touch', 'components': [{'type': 'Engine.TouchSurface', 'target': '#level'}]},
        {'name': 'Sun', 'rotation': [50, 30, 0], 'components': [{'type': 'Engine.SceneLight'},
                                                               {'type': 'Engine.SceneFog', 'start': 30, 'end': 120}]},
        place('HeelCharacter', id_='char', name='Character'),
        place('CameraRig', id_='gamecam', name='GameCamera',
              set_={'Rig/WinCam:Engine.VirtualCamera.follow': '#char'}),
        {'name': 'Rings', 'components': [{'type': 'Heel.CircleHandlers', 'ListObjects': [
            {'templates': [T + 'Rings/' + rings], 'Distance': 30, 'totalCircles': 8,
             'colorPackage': 'Heel/Colors/Rings'}]}]},
        {'name': 'Environment', 'id': 'env', 'children': list(env)},
        {'name': 'BotTrack', 'components': [{'type': 'Heel.BotTrack',
                                             'points': [{'z': z, 'x': x} for z, x in track],
                                             'actions': [{'z': z, 'action': a} for z, a in actions]}]},
    ] + course
    with open(os.path.join(ROOT, 'Scenes', name + '.json'), 'w') as f:
        json.dump({'objects': objects}, f, indent=1)
        f.write('\n')


def gems(z0, z1, x, step=4.0):
    out, z = [], z0
    while z <= z1:
        out.append(place('Gem', x, 0, z))
        z += step
    return out


# 1: steering, pickups, obstacles, gems and the win zone.
L = 1.5
course1 = [ground(-10, 215)]
course1 += [place('HeelPickup', -L, 0, z) for z in (12, 20, 28)]
course1 += [place('HeelPickup', L, 0, z) for z in (60, 68, 110, 118, 160)]
course1 += [place('Obstacle', 0, 0, z) for z in (40, 88, 135, 180)]
course1 += [place('Obstacle', -L, 0, 50), place('Obstacle', L, 0, 145)]
course1 += gems(34, 46, -L) + gems(76, 100, L) + gems(124, 132, -L) + gems(186, 196, 0)
course1 += [place('WinZone', 0, 0, 205)]
track1 = [(0, 0), (6, -L), (52, -L), (56, L), (82, L), (104, L), (120, L), (122, -L), (132, -L), (140, -L),
          (150, L), (168, L), (176, -L), (184, -L), (188, 0), (210, 0)]
level('Heel01', course1, track1)

if __name__ == '__main__':
    print('levels written')
