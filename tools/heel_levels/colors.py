#!/usr/bin/env python3
"""Writes the colour packs of the runner levels that recolour the course art (the Theme01 materials every
track and prop model uses) from another theme's palette: three close shades, so the gems' colour changes
shift the light without changing the level's look. Run: python3 tools/heel_levels/colors.py
"""
import colorsys
import json
import os

CONTENT = os.path.join(os.path.dirname(__file__), '..', '..', 'content')
PARTS = ('Ground', 'Accent', 'Water', 'Obstacle')


def shade(hexcolor, light, hue):
    h = hexcolor.lstrip('#')
    rgb = [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]
    alpha = h[6:8]
    hh, ll, ss = colorsys.rgb_to_hls(*rgb)
    r, g, b = colorsys.hls_to_rgb((hh + hue) % 1.0, min(1.0, max(0.0, ll + light)), ss)
    return '#%02X%02X%02X%s' % (round(r * 255), round(g * 255), round(b * 255), alpha)


def pack(name, theme, fogs, shades=((0, 0), (0.05, 0.01), (-0.04, -0.015))):
    groups = []
    for part in PARTS:
        with open(os.path.join(CONTENT, 'Materials', 'Heel', theme, part + '.json')) as f:
            colors = json.load(f)['colors']
        keys = [k for k in colors if k.startswith('_Color1') or k.startswith('_Color2')] or ['_Color']
        variations = []
        for i, (light, hue) in enumerate(shades):
            params = [{'type': k, 'color': shade(colors[k], light, hue)} for k in keys]
            if part == 'Ground':
                params.append({'type': '_Fog_Color', 'color': fogs[i]})
            variations.append({'colors': params})
        groups.append({'name': part, 'materials': ['Materials/Heel/Theme01/' + part],
                       'defaultColor': {'colors': [{'type': k, 'color': colors[k]} for k in keys]},
                       'variation': variations})
    with open(os.path.join(CONTENT, 'Heel', 'Colors', name + '.json'), 'w') as f:
        json.dump({'type': 'Heel.ColorDefination', 'groups': groups}, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    pack('Lagoon', 'Theme02', ('#DDF5EE', '#E3F4FB', '#E6F7E8'))
    pack('Canyon', 'Theme03', ('#FDEBDD', '#FBE6D8', '#FFF1DC'))
