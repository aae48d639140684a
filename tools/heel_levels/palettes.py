#!/usr/bin/env python3
"""Writes the colour packs of levels 7 to 12: each level's own palette for the course art (the Theme01
materials every track and prop model uses) and, as a second pack, for its background rings. Three close
shades each, so the gems' colour changes shift the light without changing the level's look.
Run: python3 tools/heel_levels/palettes.py
"""
import json
import os

from colors import shade

CONTENT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
M = 'Materials/Heel/Theme01/'
SHADES = ((0, 0), (0.05, 0.01), (-0.04, -0.015))
SIDES = 'FBLRD'


def group(name, material, colors, fogs=None):
    variations = []
    for i, (light, hue) in enumerate(SHADES):
        params = [{'type': k, 'color': shade(c, light, hue)} for k, c in colors]
        if fogs: params.append({'type': '_Fog_Color', 'color': fogs[i]})
        variations.append({'colors': params})
    return {'name': name, 'materials': [M + material], 'variation': variations}


def write(name, groups):
    with open(os.path.join(CONTENT, 'Heel', 'Colors', name + '.json'), 'w') as f:
        json.dump({'type': 'Heel.ColorDefination', 'groups': groups}, f, indent=1)
        f.write('\n')


def palette(name, side, top, accent, obstacle, water, fogs, ring, ring_alt):
    """side and top are (darker, lighter) pairs of the ground's faces; water carries its alpha."""
    ground = []
    for s in SIDES:
        ground += [('_Color1_' + s, side[0]), ('_Color2_' + s, side[1] if s != 'D' else side[0])]
    ground += [('_Color1_T', top[0]), ('_Color2_T', top[1])]
    write(name, [group('Ground', 'Ground', ground, fogs), group('Accent', 'Accent', [('_Color', accent)]),
                 group('Obstacle', 'Obstacle', [('_Color', obstacle)]), group('Water', 'Water', [('_Color', water)])])
    write(name + 'Rings', [group('Rings', 'Ring', [('_Color', ring)]), group('RingsAlt', 'RingAlt', [('_Color', ring_alt)])])


if __name__ == '__main__':
    # 7: mint and lilac, a fresh morning.
    palette('Mint', ('#2FA58A', '#4CCFAE'), ('#B8F5E2', '#8EEBD0'), '#FFB84D', '#9B5CFF', '#6FD8F0D8',
            ('#E4FAF2', '#E8F7FA', '#EAFBEF'), '#B69CFF', '#FFFFFF')
    # 8: coral and navy, a harbour at noon.
    palette('Coral', ('#D2553F', '#F07A5F'), ('#FFC2A8', '#FFA98A'), '#2E4A9E', '#2B3A67', '#3FA7E0D8',
            ('#FDEEE6', '#FCEAE2', '#FFF2EA'), '#FF8A6B', '#FFE1A8')
    # 9: dusk violet and gold, the sky turning.
    palette('Dusk', ('#5A3D9E', '#7A5BC9'), ('#C9B3FF', '#AE94F5'), '#FFC94A', '#FF5C8A', '#7E6BFFD0',
            ('#EDE4FF', '#F3E2F5', '#E9E6FF'), '#FFB347', '#8E7CFF')
    # 10: lemon and slate, a quarry in the sun.
    palette('Lemon', ('#B89A1E', '#E0C23A'), ('#FFF1A0', '#FBE57A'), '#4A5A6E', '#3C4A5C', '#4FC2D9D8',
            ('#FFFBE3', '#FBF7DF', '#FFFDE8'), '#FFE066', '#6E8096')
    # 11: berry and cream, a sweet-shop tunnel.
    palette('Berry', ('#A3265A', '#CC3F78'), ('#FFC7DC', '#FFA8C8'), '#FFE9C2', '#5B2A86', '#C04F9ED0',
            ('#FBE6EE', '#F8E3F0', '#FDEBEF'), '#E0528F', '#FFE9C2')
    # 12: midnight and neon, the finale.
    palette('Neon', ('#1E2A78', '#2F3FB0'), ('#6EE7FF', '#47C9F0'), '#FF3DB8', '#FF3D6E', '#7B2CFFC8',
            ('#E3E6FF', '#E6E1FA', '#DFF3FF'), '#FF3DB8', '#39F0D2')
