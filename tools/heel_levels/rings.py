#!/usr/bin/env python3
"""Writes the background ring templates of levels 7 to 12 (Heel/Templates/Rings/RingNN.json): shapes set
around the course every 30 units, in the Theme01 ring materials that each level's ring pack recolours.
Run: python3 tools/heel_levels/rings.py
"""
import json
import math
import os

CONTENT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
RING, ALT = 'Materials/Heel/Theme01/Ring', 'Materials/Heel/Theme01/RingAlt'


def part(name, material, position, shape, rotation=(0, 0, 0), scale=None, **fields):
    renderer = {'type': 'Engine.MeshRenderer', 'material': material}
    if shape in ('BOX', 'SPHERE', 'CYLINDER'):
        renderer['shape'] = shape
    else:
        renderer.update({'shape': 'FILE', 'meshFile': 'Meshes/Heel/' + shape})
    renderer.update(fields)
    o = {'name': name, 'position': [round(v, 3) for v in position], 'components': [renderer]}
    if any(rotation): o['rotation'] = [round(v, 2) for v in rotation]
    if scale: o['scale'] = list(scale)
    return o


def around(count, radius, make, start=90.0, y=1.0):
    """make(k, x, y, angle) for count places on a circle about the course."""
    out = []
    for k in range(count):
        a = math.radians(start + 360.0 * k / count)
        out.append(make(k, radius * math.cos(a), y + radius * math.sin(a), math.degrees(a)))
    return out


def write(name, children):
    with open(os.path.join(CONTENT, 'Heel', 'Templates', 'Rings', name + '.json'), 'w') as f:
        json.dump({'name': name, 'children': children}, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    # 7: a garland of hearts.
    write('Ring07', around(10, 12, lambda k, x, y, a: part(
        'Heart%d' % k, RING if k % 2 else ALT, (x, y, 0), 'Heart', (-90, 0, 0), (22, 22, 22))))
    # 8: a diamond-shaped frame of beams with a bead at each corner.
    frame = []
    for k in range(4):
        a = math.radians(45 + 90 * k)
        frame.append(part('Beam%d' % k, RING, (8.5 * math.cos(a), 1 + 8.5 * math.sin(a), 0), 'BOX',
                          (0, 0, 45 + 90 * k), size=[1.2, 17, 1.2]))
    frame += around(4, 12, lambda k, x, y, a: part('Bead%d' % k, ALT, (x, y, 0), 'SPHERE', radius=1.6, segments=14))
    write('Ring08', frame)
    # 9: stars, every other one turned.
    write('Ring09', around(10, 12.5, lambda k, x, y, a: part(
        'Star%d' % k, ALT if k % 2 else RING, (x, y, 0), 'HeelStar', (-90, 0, 18 * (k % 2)), (24, 24, 24))))
    # 10: a hexagon of thick slabs.
    write('Ring10', around(6, 11, lambda k, x, y, a: part(
        'Slab%d' % k, RING if k % 2 else ALT, (x, y, 0), 'BOX', (0, 0, a + 90), size=[12.4, 1.6, 2.0]), start=0))
    # 11: sweets: diamonds in two colours, turned in turn (faceted, so cheap to draw).
    write('Ring11', around(10, 12, lambda k, x, y, a: part(
        'Diamond%d' % k, RING if k % 2 else ALT, (x, y, 0), 'Diamond', (0, 0, a - 90 + 45 * (k % 2)),
        (2.2, 2.2, 2.2))))
    # 12: a hoop of flat-sided slats (cheap to draw: no rounded faces) with bolts of light around it.
    write('Ring12', around(16, 11.5, lambda k, x, y, a: part(
        'Slat%d' % k, RING, (x, y, 0), 'BOX', (0, 0, a + 90), size=[4.6, 0.9, 0.9]), start=0) + around(
        8, 14.5, lambda k, x, y, a: part('Bolt%d' % k, ALT, (x, y, 0), 'Bolt', (-90, 0, a - 90), (6, 6, 6))))
