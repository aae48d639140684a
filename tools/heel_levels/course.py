#!/usr/bin/env python3
"""Shared pieces of the runner level writers: each heelNN.py beside this file writes one level scene
(content/Scenes/HeelNN.json) from a compact course list: placed templates along z, plus the bot track
(lateral position to hold along z, and gestures at given z). Run one after changing its course,
python3 tools/heel_levels/heel01.py, or all of them: python3 tools/heel_levels/write_all.py
Beside them: set_pieces.py (the shared course pieces), colors.py and palettes.py (colour packs), rings.py
(background rings of levels 7 to 12), narrow_walls.py (the causeway walls of level 12).
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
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
          extra_level=None, env=(), character_children=(), music='Sounds/BGM.wav', ring_colors='Heel/Colors/Rings',
          extra_objects=(), ring_count=8):
    lvl = {'type': 'Heel.Level', 'character': '#char', 'gameCamera': '#gamecam',
           'colorChangePacks': list(colors), 'colorOrder': list(order), 'music': music,
           'environment': '#env'}
    if extra_level: lvl.update(extra_level)
    objects = [
        {'name': 'Level', 'id': 'level', 'components': [lvl]},
        {'name': 'Touch', 'components': [{'type': 'Engine.TouchSurface', 'target': '#level'}]},
        {'name': 'Sun', 'rotation': [50, 30, 0], 'components': [{'type': 'Engine.SceneLight'},
                                                               {'type': 'Engine.SceneFog', 'start': 30, 'end': 120}]},
        dict(place('HeelCharacter', id_='char', name='Character'),
             **({'children': list(character_children)} if character_children else {})),
        place('CameraRig', id_='gamecam', name='GameCamera',
              set_={'Rig/WinCam:Engine.VirtualCamera.follow': '#char'}),
        {'name': 'Rings', 'components': [{'type': 'Heel.CircleHandlers', 'ListObjects': [
            {'templates': [T + 'Rings/' + rings], 'Distance': 30, 'totalCircles': ring_count,
             'colorPackage': ring_colors}]}]},
        {'name': 'Environment', 'id': 'env', 'children': list(env)},
        {'name': 'BotTrack', 'components': [{'type': 'Heel.BotTrack',
                                             'points': [{'z': z, 'x': x} for z, x in track],
                                             'actions': [{'z': z, 'action': a} for z, a in actions]}]},
    ] + list(extra_objects) + course
    with open(os.path.join(ROOT, 'Scenes', name + '.json'), 'w') as f:
        json.dump({'objects': objects}, f, indent=1)
        f.write('\n')


def gems(z0, z1, x, step=4.0):
    out, z = [], z0
    while z <= z1:
        out.append(place('Gem', x, 0, z))
        z += step
    return out


def themed(obj, theme, parts):
    """Paints a placed track piece with another theme's materials: parts maps a display child to its material."""
    obj.setdefault('set', {})
    for child, material in parts.items():
        obj['set']['Display/' + child + ':Engine.MeshRenderer.material'] = 'Materials/Heel/' + theme + '/' + material
    return obj


def ground_themed(z0, z1, theme, x=0.0, y=0.0, width=1.0):
    return themed(ground(z0, z1, x, y, width), theme, {'Slab0': 'Ground', 'Edge0L': 'Trim', 'Edge0R': 'Trim'})


class Roll:
    """Scenery that rolls a quarter turn about the z axis through (px, py) while the runner walks on a wall.
    at() places a template by where it stands once rolled (upright then), in the rolled object's frame."""

    def __init__(self, px, py):
        self.px, self.py = px, py

    def at(self, template, x, y, z, **kw):
        # Undo the +90 degree roll: a rolled offset (dx, dy) sits at (dy, -dx) before it.
        dx, dy = x - self.px, y - self.py
        return place(template, dy, -dx, z, rotation=[0, 0, -90], **kw)

    def unrolled(self, template, x, y, z, **kw):
        # Placed by where it stands before the roll.
        return place(template, x - self.px, y - self.py, z, **kw)
