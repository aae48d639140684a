#!/usr/bin/env python3
"""Writes the breakable walls of the narrow causeway (Heel/Templates/NarrowWall and NarrowWallStrong): two
units wide, the width of the path, with flat bricks; three of them fly at once when a shockwave breaks
them, and flat faces keep that frame cheap to draw. Run: python3 tools/heel_levels/narrow_walls.py
"""
import json
import os

CONTENT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
P = 'Materials/Heel/Paint/'


def box(name, position, size, material):
    return {'name': name, 'position': list(position),
            'components': [{'type': 'Engine.MeshRenderer', 'shape': 'BOX', 'size': list(size), 'material': P + material}]}


def wall(name, health, strong):
    bricks = [box('Mortar', (0, 1.48, 0), (1.96, 2.96, 0.3), 'Cream')]
    for row in range(6):
        offset = 0.25 if row % 2 else 0.0
        for col in range(2):
            x = -0.5 + col * 1.0 + offset
            width = 0.92 if not (row % 2 and col == 1) else 0.42
            if row % 2 and col == 1: x = 0.75
            bricks.append(box('Brick%d_%d' % (row, col), (x, 0.25 + row * 0.5, 0), (width, 0.44, 0.4),
                              'Orange' if (row + col) % 3 == 0 else 'Coral'))
    if strong:
        bricks += [box('BandLow', (0, 0.75, -0.24), (2.1, 0.22, 0.1), 'Grey'),
                   box('BandHigh', (0, 2.25, -0.24), (2.1, 0.22, 0.1), 'Grey')]
    t = {'name': name, 'layer': 3,
         'components': [{'type': 'Heel.BreakableObstacle', 'maxHealth': health},
                        {'type': 'Engine.BoxCollider', 'isTrigger': True, 'size': [2, 3, 0.4], 'center': [0, 1.5, 0]}],
         'children': [{'name': 'Display', 'children': bricks}]}
    with open(os.path.join(CONTENT, 'Heel', 'Templates', name + '.json'), 'w') as f:
        json.dump(t, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    wall('NarrowWall', 1, False)
    wall('NarrowWallStrong', 2, True)
