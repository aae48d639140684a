"""Runner-mode course: colour-pack materials per theme, track pieces, props and triggers, background rings
and the sky. Props stand on the ground at y = 0 and are centred on x = 0 unless their notes say otherwise."""
import math
from heel_art_common import *

# ---- colour packs -------------------------------------------------------------------------------------
# Each theme folder holds the same material names; the level's colour cycling recolours them through
# the properties named here.

THEMES = {
    # ground top near/far, ground side top/bottom, sky top/mid/bottom, ring, ring alt, obstacle, water, accent
    'Theme01': dict(top=('#FFA3CD', '#FF7DB8'), side=('#F06AA8', '#C9417F'), sky=('#FF9ECF', '#FFD1E6', '#FFF3F8'),
                    ring='#FF6FAE', ring2='#FFFFFF', obstacle='#7B5CFF', water='#5AD1FF', accent='#FFD23F',
                    fog='#FFE1EE'),
    'Theme02': dict(top=('#9CEBD2', '#6FDCB9'), side=('#3CC7A0', '#1E9C7C'), sky=('#6CC9FF', '#BDE8FF', '#EFFAFF'),
                    ring='#36B8FF', ring2='#FFFFFF', obstacle='#FF6B6B', water='#4AA8FF', accent='#FFB627',
                    fog='#DDF3FF'),
    'Theme03': dict(top=('#FFC48F', '#FFA766'), side=('#FF8C4B', '#D9622A'), sky=('#7A4DD8', '#FF8FA3', '#FFD6A5'),
                    ring='#FF5E7E', ring2='#FFE08A', obstacle='#4A3AFF', water='#3FC6E0', accent='#FFE14D',
                    fog='#FFC9B0'),
    'Theme04': dict(top=('#C9B2FF', '#AA8CFF'), side=('#8E6BF0', '#6746C8'), sky=('#2E2A6B', '#7C5CD6', '#D4B8FF'),
                    ring='#B78CFF', ring2='#7EF2FF', obstacle='#FF4FA0', water='#5B8CFF', accent='#7EF2FF',
                    fog='#B9A2F0'),
    'Theme05': dict(top=('#E6FA8F', '#CDEB66'), side=('#A4D23C', '#78A823'), sky=('#7FDBFF', '#CFF5C8', '#FFFBD6'),
                    ring='#FFC83D', ring2='#FF7FB0', obstacle='#3D7BFF', water='#4FD6C4', accent='#FF7FB0',
                    fog='#EFFCD8'),
    'Theme06': dict(top=('#96E8FF', '#66D6F5'), side=('#2FB4DB', '#1A86B3'), sky=('#1E90D6', '#7FD3F7', '#E3F8FF'),
                    ring='#FFFFFF', ring2='#FFD84D', obstacle='#FF7A45', water='#1FB5E8', accent='#FFD84D',
                    fog='#CDEFFF'),
}


def face_colors(top, side):
    c = {}
    for f in 'FBLR':
        c['_Color1_' + f] = side[1]   # bottom of the side faces
        c['_Color2_' + f] = side[0]   # top of the side faces
    c['_Color1_T'], c['_Color2_T'] = top
    c['_Color1_D'] = c['_Color2_D'] = side[1]
    return c


def make_themes():
    for name, t in THEMES.items():
        base = {'_Color': '#FFFFFF', '_HColor': '#FFFFFF', '_SColor': '#FFFFFF', '_Tint': '#FFFFFF'}
        material(name + '/Ground', 'FACE_GRADIENT', dict(base, **face_colors(t['top'], t['side'])))
        material(name + '/Sky', 'GRADIENT', {'_Color': '#FFFFFF', '_Tint': '#FFFFFF', '_ColorTop': t['sky'][0],
                                             '_ColorMid': t['sky'][1], '_ColorBot': t['sky'][2]},
                 floats={'_GradientWorld': 1, '_GradientBottom': -60, '_GradientTop': 220, '_GradientMid': 0.35},
                 cull='FRONT', fog=False, queue=1000)
        lit(name + '/Ring', t['ring'], fog=True)
        lit(name + '/RingAlt', t['ring2'])
        lit(name + '/Cloud', '#FFFFFF', s='#F4F0FF')
        lit(name + '/Obstacle', t['obstacle'])
        lit(name + '/Accent', t['accent'])
        lit(name + '/Water', t['water'], alpha='D8')
        lit(name + '/Trim', '#FFFFFF')


T1 = 'Theme01/'


# ---- meshes -------------------------------------------------------------------------------------------

def make_meshes():
    # Ramp: a wedge from z = 0 (ground) rising to 0.5 at z = 2, 2.4 wide.
    m = MeshBuilder()
    w, h, L = 1.2, 0.5, 2.0
    A, B, C, D = (-w, 0, 0), (w, 0, 0), (w, h, L), (-w, h, L)
    E, F = (-w, 0, L), (w, 0, L)
    m.oface([A, B, C, D], (0, 1, -1))
    m.oface([E, F, C, D], (0, 0, 1))
    m.oface([A, D, E], (-1, 0, 0))
    m.oface([B, C, F], (1, 0, 0))
    m.oface([A, B, F, E], (0, -1, 0))
    m.save('Ramp')
    torus('RingTorus', 12, 0.7, 40, 8)
    torus('RingThin', 1.0, 0.05, 24, 6)
    torus('ArchHalf', 10, 1.0, 20, 8, arc=180)
    torus('RingPair', 13, 0.4, 40, 6)
    torus('RingPairInner', 10.5, 0.35, 36, 6)
    torus('Halo', 0.42, 0.035, 20, 6)
    # Lightning bolt, flat, in the xz plane (lies on a pad).
    bolt = [(0.05, 0.35), (-0.2, -0.02), (-0.02, -0.02), (-0.1, -0.35), (0.22, 0.06), (0.03, 0.06)]
    mb = MeshBuilder()
    top = [(x, 0.03, z) for x, z in bolt]
    bot = [(x, 0, z) for x, z in bolt]
    # Two convex halves keep the fans simple.
    for poly in ([0, 1, 2, 5], [2, 3, 4, 5]):
        mb.oface([top[i] for i in poly], (0, 1, 0))
    for k in range(len(bolt)):
        a, b = k, (k + 1) % len(bolt)
        ex, ez = bolt[b][0] - bolt[a][0], bolt[b][1] - bolt[a][1]
        mb.oface([bot[a], top[a], top[b], bot[b]], (ez, 0, -ex))
    mb.save('Bolt')


# ---- digits for multiplier labels ---------------------------------------------------------------------

SEGS = {'0': 'abcdef', '1': 'bc', '2': 'abdeg', '3': 'abcdg', '4': 'bcfg', '5': 'acdfg', '6': 'acdefg',
        '7': 'abc', '8': 'abcdefg', '9': 'abcdfg'}


def label(text, mat, height=0.6, z=0.0, y=0.0, name='Label'):
    """Seven-segment text in the xy plane facing -z, centred at (0, y); 'x' is a small cross."""
    w, t = height * 0.55, height * 0.2
    parts = []
    adv = w + t * 1.6
    total = adv * len(text) - t * 1.6
    x0 = -total / 2
    for i, ch in enumerate(text):
        cx = x0 + i * adv + w / 2
        if ch == 'x':
            for k, a in enumerate((45, -45)):
                parts.append(box('X%d_%d' % (i, k), mat, (t, height * 0.6, t), (cx, y - height * 0.18, z), (0, 0, a)))
            continue
        hs, vs = height / 2, height / 4
        seg_pos = {'a': (cx, y + hs, True), 'g': (cx, y, True), 'd': (cx, y - hs, True),
                   'b': (cx + w / 2, y + vs, False), 'c': (cx + w / 2, y - vs, False),
                   'f': (cx - w / 2, y + vs, False), 'e': (cx - w / 2, y - vs, False)}
        if ch == '1':
            parts.append(box('D%d' % i, mat, (t, height + t, t), (cx + w / 4, y, z)))
            continue
        for s in SEGS[ch]:
            px, py, horiz = seg_pos[s]
            parts.append(box('D%d%s' % (i, s), mat, (w + t, t, t) if horiz else (t, hs + t, t), (px, py, z)))
    return obj(name, children=parts)


# ---- track --------------------------------------------------------------------------------------------

def ground_piece(name, width, segments, thickness=1.0, trim=True):
    """segments: list of (z0, z1) ranges; top at y = 0, starting at z = 0."""
    ch = []
    for k, (z0, z1) in enumerate(segments):
        L = z1 - z0
        ch.append(box('Slab%d' % k, T1 + 'Ground', (width, thickness, L), (0, -thickness / 2, z0 + L / 2)))
        if trim:
            for s, x in (('L', -1), ('R', 1)):
                ch.append(box('Edge%d%s' % (k, s), T1 + 'Trim', (0.12, 0.06, L), (x * (width / 2 - 0.06), 0.0, z0 + L / 2)))
    return obj(name, children=ch)


def water(name, width, length, y=-0.45):
    ch = [box('Surface', T1 + 'Water', (width, 0.1, length), (0, y - 0.05, length / 2)),
          box('Deep', 'Paint/Navy', (width, 0.1, length), (0, y - 1.2, length / 2))]
    for k in range(6):
        x = ((k * 37) % 10 / 10 - 0.5) * (width - 1)
        ch.append(capsule('Wave%d' % k, 'Paint/White', 0.04, 0.9, (x, y + 0.01, 1 + k * (length - 2) / 5),
                          (0, 0, 90), scale=(1, 1, 0.4), seg=8))
    return obj(name, children=ch)


def make_track():
    write('Heel/Models/Track/Ground.json', ground_piece('Ground', 4, [(0, 10)]))
    write('Heel/Models/Track/GroundNarrow.json', ground_piece('GroundNarrow', 2, [(0, 10)]))
    write('Heel/Models/Track/GroundGap.json', ground_piece('GroundGap', 4, [(0, 3.5), (6.5, 10)]))
    write('Heel/Models/Track/GroundShort.json', ground_piece('GroundShort', 4, [(0, 2)]))
    write('Heel/Models/Track/Water.json', water('Water', 14, 10))
    split = obj('SplitWalls', children=[
        box('WallL', T1 + 'Ground', (1.0, 1.2, 10), (-1.6, -0.6, 5)), box('WallR', T1 + 'Ground', (1.0, 1.2, 10), (1.6, -0.6, 5)),
        box('TrimL', T1 + 'Trim', (0.1, 0.06, 10), (-1.15, 0, 5)), box('TrimR', T1 + 'Trim', (0.1, 0.06, 10), (1.15, 0, 5))])
    write('Heel/Models/Track/SplitWalls.json', split)
    beam = obj('Beam', children=[box('Beam', 'Paint/Cream', (0.3, 0.3, 10), (0, -0.15, 5)),
                                 box('Stripe', T1 + 'Accent', (0.31, 0.06, 10), (0, -0.2, 5)),
                                 box('PostA', 'Paint/Silver', (0.2, 3, 0.2), (0, -1.8, 0.3)),
                                 box('PostB', 'Paint/Silver', (0.2, 3, 0.2), (0, -1.8, 9.7))])
    write('Heel/Models/Track/Beam.json', beam)
    write('Heel/Models/Props/Beam.json', dict(beam))
    rail = [cyl('Rail', 'Paint/Silver', 0.06, 10, (0, -0.06, 5), (90, 0, 0), seg=10)]
    for k in range(5):
        rail.append(cyl('Post%d' % k, 'Paint/Grey', 0.04, 1.2, (0, -0.66, 0.5 + k * 2.25), seg=8))
    write('Heel/Models/Props/SkateRail.json', obj('SkateRail', children=rail))
    wall = [box('Wall', T1 + 'Ground', (0.5, 4, 10), (0, 2, 5))]
    for k in range(4):
        wall.append(box('Arrow%d' % k, T1 + 'Trim', (0.04, 0.5, 0.25), (0.26, 2, 1.5 + k * 2.3), (0, 0, 0)))
        wall.append(box('ArrowTip%dA' % k, T1 + 'Trim', (0.04, 0.12, 0.6), (0.26, 2.15, 1.8 + k * 2.3), (35, 0, 0)))
        wall.append(box('ArrowTip%dB' % k, T1 + 'Trim', (0.04, 0.12, 0.6), (0.26, 1.85, 1.8 + k * 2.3), (-35, 0, 0)))
    write('Heel/Models/Props/WallWalkWall.json', obj('WallWalkWall', children=wall))
    write('Heel/Models/Props/Platform.json', obj('Platform', children=[
        box('Slab', T1 + 'Ground', (4, 0.5, 4), (0, -0.25, 0)),
        box('Trim', T1 + 'Trim', (4.05, 0.06, 4.05), (0, -0.03, 0))]))


# ---- props and triggers -------------------------------------------------------------------------------

def chevrons(mat, n=2, z0=0.0, dz=0.35, size=0.7, y=0.012, point=1):
    """Flat arrow heads on the ground pointing +z (point = 1) or -z."""
    ch = []
    for k in range(n):
        z = z0 + k * dz
        for s, a in (('L', 1), ('R', -1)):
            ch.append(box('Chevron%d%s' % (k, s), mat, (size, 0.02, 0.12), (a * size * 0.33, y, z), (0, a * 35 * point, 0)))
    return ch


def floor_strip(name, mat, icon=None, width=4.0):
    ch = [box('Strip', mat, (width, 0.02, 0.7), (0, 0.01, 0)),
          box('BandF', 'Paint/White', (width, 0.025, 0.06), (0, 0.012, 0.35)),
          box('BandB', 'Paint/White', (width, 0.025, 0.06), (0, 0.012, -0.35))]
    ch += chevrons('Paint/White', 1, -0.05, size=0.6, y=0.024)
    if icon:
        ch += icon
    return obj(name, children=ch)


def pad(name, mat, radius=0.7, icon=None):
    ch = [cyl('Base', 'Paint/White', radius, 0.08, (0, 0.04, 0), seg=20),
          cyl('Top', mat, radius * 0.85, 0.04, (0, 0.08, 0), seg=20)]
    return obj(name, children=ch + (icon or []))


def ramp(name, mat, stripe):
    ch = [meshpart('Ramp', 'Ramp', mat)]
    ch += [box('Side%s' % s, stripe, (0.08, 0.08, 2.06), (x * 1.2, 0.25, 1.0), (-14, 0, 0)) for s, x in (('L', -1), ('R', 1))]
    for k in range(3):
        z = 0.5 + 0.5 * k
        y = 0.5 * z / 2 + 0.03
        for s, a in (('L', 1), ('R', -1)):
            ch.append(box('Arrow%d%s' % (k, s), stripe, (0.6, 0.03, 0.12), (a * 0.2, y, z), (-14, a * 35, 0)))
    return obj(name, children=ch)


def make_props():
    P = lambda n: 'Paint/' + n
    # Heel pickup: a golden halo on the ground; the code puts the two heel segments (with shoes) above it.
    write('Heel/Models/Props/HeelPickup.json', obj('HeelPickup', children=[
        meshpart('Halo', 'Halo', P('Gold'), (0, 0.04, 0), (90, 0, 0), (1.3, 1.3, 1.3)),
        cyl('Glow', 'Paint/Glow', 0.5, 0.02, (0, 0.015, 0), seg=20),
        meshpart('SparkA', 'Diamond', 'Paint/Sparkle', (-0.45, 0.6, 0), scale=(0.08, 0.08, 0.08)),
        meshpart('SparkB', 'Diamond', 'Paint/Sparkle', (0.45, 0.8, 0.1), scale=(0.06, 0.06, 0.06))]))
    lit('Props/Gem', '#39E6FF', h='#FFFFFF', s='#D8F8FF')
    gem = obj('Collectable', children=[meshpart('Gem', 'Diamond', 'Props/Gem', (0, 0.6, 0), (0, 22.5, 0), (0.45, 0.5, 0.45)),
                                       sphere('Shine', 'Paint/Glow', 0.04, (0.08, 0.72, -0.14), seg=8)])
    write('Heel/Models/Props/Collectable.json', gem)
    write('Heel/Models/Props/Gem.json', dict(gem, name='Gem'))
    # Obstacles: striped barriers that cut the heels, bottom on the ground.
    for name, width in (('Obstacle', 1.4), ('ObstacleWide', 4.0)):
        ch = [box('Bar', T1 + 'Obstacle', (width, 0.45, 0.35), (0, 0.3, 0))]
        n = int(width / 0.35)
        for k in range(0, n, 2):
            x = -width / 2 + (k + 0.5) * width / n
            ch.append(box('Stripe%d' % k, P('White'), (width / n, 0.46, 0.36), (x, 0.3, 0), (0, 0, 0)))
        ch += [box('LegL', P('Grey'), (0.12, 0.1, 0.5), (-width / 2 + 0.15, 0.05, 0)),
               box('LegR', P('Grey'), (0.12, 0.1, 0.5), (width / 2 - 0.15, 0.05, 0))]
        write('Heel/Models/Props/%s.json' % name, obj(name, children=ch))
    # Breakable wall: bricks, 4 wide, 3 high, bottom on the ground, front face at z = -0.2.
    bricks = [box('Mortar', P('Cream'), (3.96, 2.96, 0.3), (0, 1.48, 0))]
    for r in range(6):
        off = 0.5 if r % 2 else 0
        for c in range(-1, 5):
            x0 = -2 + (c + off) * 1.0
            x1 = x0 + 1.0
            x0, x1 = max(x0, -2), min(x1, 2)
            if x1 - x0 < 0.2:
                continue
            mat = P('Coral') if (r + c) % 3 else P('Orange')
            bricks.append(rbox('Brick%d_%d' % (r, c), mat, (x1 - x0 - 0.06, 0.44, 0.4), 0.04, ((x0 + x1) / 2, 0.25 + r * 0.5, 0)))
    write('Heel/Models/Props/BreakableObstacle.json', obj('BreakableObstacle', children=bricks))
    # Podium: three tiers, centre top at y = 1.2, front face at z = -1.
    write('Heel/Models/Props/PodiumObstacle.json', obj('PodiumObstacle', children=[
        rbox('First', P('Gold'), (1.4, 1.2, 2), 0.08, (0, 0.6, 0)),
        rbox('Second', P('Silver'), (1.3, 0.8, 2), 0.08, (-1.35, 0.4, 0)),
        rbox('Third', P('Coral'), (1.3, 0.55, 2), 0.08, (1.35, 0.275, 0)),
        meshpart('Star', 'HeelStar', P('White'), (0, 0.65, -1.01), (-90, 0, 0), (2.2, 2.2, 2.2)),
        label('2', P('White'), 0.35, -1.01, 0.42, 'Two'), label('3', P('White'), 0.3, -1.01, 0.28, 'Three')]))
    for k in range(1, 11):
        hue = ['Red', 'Orange', 'Yellow', 'Lime', 'Mint', 'Teal', 'Sky', 'Blue', 'Purple', 'HotPink'][k - 1]
        write('Heel/Models/Props/MultiplierStep%02d.json' % k, obj('MultiplierStep%02d' % k, children=[
            box('Step', P(hue), (4, 0.5, 2), (0, -0.25, 0)),
            box('Lip', P('White'), (4.02, 0.06, 2.02), (0, -0.02, 0)),
            obj('Text', (0, -0.25, -1.02), children=[label('x%d' % k, P('White'), 0.36)])]))
    stairs = [{'template': 'Heel/Models/Props/MultiplierStep%02d' % k, 'position': [0, 0.25 * k, 2.0 * (k - 1)]}
              for k in range(1, 11)]
    stairs += [box('Under%d' % k, P('Cream'), (3.9, 0.25 * k - 0.5, 2), (0, (0.25 * k - 0.5) / 2, 2.0 * (k - 1)))
               for k in range(3, 11)]
    write('Heel/Models/Props/FinishStairs.json', obj('FinishStairs', children=stairs))
    # Win zone: a finish gate with a chequered line; 4.6 wide, 3.6 high, at z = 0.
    gate = [cyl('PostL', P('White'), 0.15, 3.6, (-2.3, 1.8, 0), seg=12), cyl('PostR', P('White'), 0.15, 3.6, (2.3, 1.8, 0), seg=12),
            rbox('Banner', P('HotPink'), (4.9, 0.7, 0.2), 0.1, (0, 3.5, 0)),
            sphere('KnobL', P('Gold'), 0.22, (-2.3, 3.95, 0)), sphere('KnobR', P('Gold'), 0.22, (2.3, 3.95, 0))]
    for k in range(5):
        gate.append(meshpart('Star%d' % k, 'HeelStar', P('Yellow'), (-1.6 + 0.8 * k, 3.5, -0.11), (-90, 0, 0), (1.8, 1.8, 1.8)))
    for r in range(2):
        for c in range(8):
            gate.append(box('Check%d_%d' % (r, c), P('Ink') if (r + c) % 2 else P('White'), (0.5, 0.02, 0.5),
                            (-1.75 + 0.5 * c, 0.01, -0.25 + 0.5 * r)))
    write('Heel/Models/Props/WinZone.json', obj('WinZone', children=gate))
    balloons = []
    for s, x in (('L', -2.4), ('R', 2.4)):
        for k, (dx, dy, col) in enumerate(((0, 2.6, 'HotPink'), (0.3, 2.9, 'Yellow'), (-0.3, 3.0, 'Sky'))):
            balloons.append(sphere('Balloon%s%d' % (s, k), P(col), 0.3, (x + dx, dy, 0), scale=(1, 1.15, 1)))
        balloons.append(cyl('String%s' % s, P('White'), 0.015, 2.5, (x, 1.25, 0), seg=6))
    write('Heel/Models/Props/WinZoneTrigger.json', obj('WinZoneTrigger', children=balloons))
    # Stomp floor: a cracked tile 4 wide, 2 long, 0.4 thick, top at y = 0; the tower frame holds a column.
    floor = [box('Tile', T1 + 'Accent', (4, 0.4, 2), (0, -0.2, 0)), box('Top', P('White'), (3.7, 0.04, 1.7), (0, 0.0, 0))]
    for k, (x, z, a) in enumerate(((-0.8, -0.2, 30), (0.3, 0.3, -50), (1.0, -0.4, 70), (-0.2, 0.5, 10))):
        floor.append(box('Crack%d' % k, P('Ink'), (0.9, 0.05, 0.05), (x, 0.02, z), (0, a, 0)))
    write('Heel/Models/Props/StompTrigger.json', obj('StompTrigger', children=floor))
    write('Heel/Models/Props/StompFloor.json', obj('StompFloor', children=[dict(c) for c in floor]))
    write('Heel/Models/Props/StompTower.json', obj('StompTower', children=[
        box('Pillar%d' % k, P('White'), (0.3, 8, 0.3), (x, -3.6, z)) for k, (x, z) in
        enumerate(((-2.15, -1.15), (2.15, -1.15), (-2.15, 1.15), (2.15, 1.15)))] +
        [box('Cap%d' % k, P('Gold'), (0.4, 0.2, 0.4), (x, 0.5, z)) for k, (x, z) in
         enumerate(((-2.15, -1.15), (2.15, -1.15), (-2.15, 1.15), (2.15, 1.15)))]))
    # Launch ramps.
    write('Heel/Models/Props/JumpTrigger.json', ramp('JumpTrigger', T1 + 'Accent', P('White')))
    write('Heel/Models/Props/JumpSplitTrigger.json', ramp('JumpSplitTrigger', P('Purple'), P('Yellow')))
    # Floor markers of the walking triggers (4 wide strip across the track, 0.7 long, centred at z = 0).
    write('Heel/Models/Props/SplitTrigger.json', floor_strip('SplitTrigger', P('Purple'), [
        box('IconL', P('Yellow'), (0.5, 0.03, 0.1), (-0.3, 0.03, 0), (0, 30, 0)),
        box('IconR', P('Yellow'), (0.5, 0.03, 0.1), (0.3, 0.03, 0), (0, -30, 0))]))
    write('Heel/Models/Props/BeamWalkTrigger.json', floor_strip('BeamWalkTrigger', P('Teal'), [
        box('Icon', P('Yellow'), (1.4, 0.03, 0.1), (0, 0.03, 0))]))
    write('Heel/Models/Props/BridgeTrigger.json', floor_strip('BridgeTrigger', P('Brown'), [
        box('Icon%d' % k, P('Cream'), (0.7, 0.03, 0.12), (0, 0.03, -0.2 + 0.2 * k)) for k in range(3)]))
    write('Heel/Models/Props/KneelTrigger.json', floor_strip('KneelTrigger', P('Orange'), [
        box('Icon', P('White'), (1.6, 0.03, 0.1), (0, 0.03, 0.15))]))
    write('Heel/Models/Props/WallWalkTrigger.json', pad('WallWalkTrigger', P('Sky'), 0.8, [
        box('Arrow', P('White'), (0.7, 0.03, 0.14), (-0.1, 0.11, 0)), box('TipA', P('White'), (0.35, 0.03, 0.12), (-0.33, 0.11, 0.1), (0, -40, 0)),
        box('TipB', P('White'), (0.35, 0.03, 0.12), (-0.33, 0.11, -0.1), (0, 40, 0))]))
    write('Heel/Models/Props/SwingTrigger.json', pad('SwingTrigger', P('Orange'), 0.8, [
        box('Bar', P('White'), (0.1, 0.03, 0.8), (0, 0.11, 0)), sphere('Dot', P('White'), 0.12, (0, 0.11, 0.35), scale=(1, 0.3, 1))]))
    write('Heel/Models/Props/JumpOnManTrigger.json', pad('JumpOnManTrigger', P('Lime'), 0.8, [
        box('Board', P('White'), (0.3, 0.03, 0.9), (0, 0.11, 0))]))
    fan = [cyl('Ring', P('Silver'), 0.9, 0.25, (0, 0.125, 0), seg=20), cyl('Hole', P('Ink'), 0.75, 0.26, (0, 0.125, 0), seg=20),
           cyl('Hub', P('Gold'), 0.15, 0.3, (0, 0.15, 0), seg=10)]
    fan += [box('Blade%d' % k, P('White'), (0.7, 0.04, 0.22), (0.35 * math.cos(math.radians(120 * k)), 0.22, 0.35 * math.sin(math.radians(120 * k))),
                (20, -120 * k, 0)) for k in range(3)]
    fan += [meshpart('Halo', 'RingThin', 'Paint/Glow', (0, 0.4, 0), (90, 0, 0), (0.95, 0.95, 0.95))]
    write('Heel/Models/Props/FlyTrigger.json', obj('FlyTrigger', children=fan))
    # Kneel zone: a low tunnel 4.6 wide, 3 long, roof underside at y = 1.1.
    roof = [box('Roof', T1 + 'Obstacle', (4.6, 0.3, 3), (0, 1.25, 1.5)),
            box('PostL', P('White'), (0.3, 1.1, 3), (-2.3, 0.55, 1.5)), box('PostR', P('White'), (0.3, 1.1, 3), (2.3, 0.55, 1.5))]
    for k in range(6):
        roof.append(box('Warn%d' % k, P('Yellow'), (0.35, 0.31, 0.02), (-1.9 + k * 0.76, 1.25, -0.01), (0, 0, 35)))
    write('Heel/Models/Props/KneelZone.json', obj('KneelZone', children=roof))
    write('Heel/Models/Props/DeadZone.json', water('DeadZone', 4, 10))
    # Bridge plank: pivot at its near end, 1.2 wide, 8 long along +z, top at y = 0.
    planks = [box('Plank%d' % k, P('Brown') if k % 2 else P('Leopard'), (1.2, 0.15, 0.96), (0, -0.075, 0.5 + k)) for k in range(8)]
    planks += [box('RailL', P('Cream'), (0.06, 0.06, 8), (-0.63, 0.0, 4)), box('RailR', P('Cream'), (0.06, 0.06, 8), (0.63, 0.0, 4)),
               cyl('Hinge', P('Grey'), 0.1, 1.4, (0, -0.1, 0), (0, 0, 90), seg=10)]
    write('Heel/Models/Props/Bridge.json', obj('Bridge', children=planks))
    # Vaulting pole: base at the origin, tip 6 up (empty "PoleTip").
    pole = [cyl('Base', P('Grey'), 0.3, 0.2, (0, 0.1, 0), seg=12)]
    for k, col in enumerate(('HotPink', 'White', 'HotPink', 'White', 'HotPink', 'White')):
        pole.append(cyl('Part%d' % k, P(col), 0.08, 1.0, (0, 0.5 + k, 0), seg=10))
    pole.append(obj('PoleTip', (0, 6, 0), children=[sphere('Grip', P('Gold'), 0.16)]))
    write('Heel/Models/Props/Pole.json', obj('Pole', children=pole))
    # Horizontal bar: centred at the origin along x, 5 long; posts go 3 down.
    write('Heel/Models/Props/HorizontalPole.json', obj('HorizontalPole', children=[
        cyl('Bar', P('Silver'), 0.06, 5, (0, 0, 0), (0, 0, 90), seg=10),
        cyl('GripL', P('HotPink'), 0.075, 0.6, (-0.6, 0, 0), (0, 0, 90), seg=10),
        cyl('GripR', P('HotPink'), 0.075, 0.6, (0.6, 0, 0), (0, 0, 90), seg=10),
        cyl('PostL', P('White'), 0.1, 3, (-2.6, -1.5, 0), seg=10), cyl('PostR', P('White'), 0.1, 3, (2.6, -1.5, 0), seg=10),
        sphere('CapL', P('Gold'), 0.14, (-2.6, 0, 0)), sphere('CapR', P('Gold'), 0.14, (2.6, 0, 0))]))
    write('Heel/Models/Props/HorizontalBar.json', obj('HorizontalBar', children=[
        {'template': 'Heel/Models/Props/HorizontalPole'}]))
    # Bouncer: trampoline, radius 0.8, mat top at y = 0.3.
    legs = [cyl('Leg%d' % k, P('Grey'), 0.04, 0.25, (0.65 * math.cos(a), 0.125, 0.65 * math.sin(a)), seg=6)
            for k, a in enumerate([math.radians(45 + 90 * j) for j in range(4)])]
    write('Heel/Models/Props/Bouncer.json', obj('Bouncer', children=legs + [
        cyl('Frame', P('Sky'), 0.8, 0.1, (0, 0.27, 0), seg=20), cyl('Mat', P('Ink'), 0.66, 0.11, (0, 0.275, 0), seg=20),
        cyl('Spot', P('HotPink'), 0.25, 0.115, (0, 0.275, 0), seg=14)]))
    write('Heel/Models/Props/PowerUpPad.json', pad('PowerUpPad', P('Yellow'), 0.75, [
        meshpart('Bolt', 'Bolt', P('Orange'), (0, 0.1, 0), scale=(1.6, 1, 1.6)),
        meshpart('Halo', 'RingThin', 'Paint/Glow', (0, 0.12, 0), (90, 0, 0), (0.8, 0.8, 0.8))]))
    lit('Props/Shockwave', '#FFF6A8', alpha='60')
    write('Heel/Models/Props/Shockwave.json', obj('Shockwave', children=[
        sphere('Bubble', 'Props/Shockwave', 1.0, seg=16),
        meshpart('Ring', 'RingThin', 'Paint/Glow', (0, 0.05, 0), (90, 0, 0))]))
    # Skate: a friendly man on a board who lies down ("Laying") so the runner can ride him on a rail.
    man = obj('Man', (0, 0.15, -0.55), children=[
        capsule('Body', P('Blue'), 0.14, 0.7, (0, 0.45, 0), seg=12),
        capsule('Legs', P('Navy'), 0.12, 0.5, (0, 0.12, 0), seg=12),
        sphere('Head', 'Skin/Tone3', 0.13, (0, 0.93, 0), seg=12),
        sphere('Cap', P('Red'), 0.135, (0, 0.97, 0.01), scale=(1, 0.6, 1), seg=12),
        sphere('EyeL', 'Face/Eye', 0.02, (-0.045, 0.95, -0.12), seg=8),
        sphere('EyeR', 'Face/Eye', 0.02, (0.045, 0.95, -0.12), seg=8),
        obj('ArmL', (-0.16, 0.72, 0), children=[capsule('Mesh', P('Blue'), 0.045, 0.4, (0, -0.18, 0), seg=8)]),
        obj('ArmR', (0.16, 0.72, 0), children=[capsule('Mesh', P('Blue'), 0.045, 0.4, (0, -0.18, 0), seg=8)])])
    board = [rbox('Deck', P('Lime'), (0.35, 0.05, 1.3), 0.02, (0, 0.1, 0))]
    board += [cyl('Wheel%d' % k, P('Ink'), 0.045, 0.06, (x, 0.045, z), (0, 0, 90), seg=10)
              for k, (x, z) in enumerate(((-0.12, -0.45), (0.12, -0.45), (-0.12, 0.45), (0.12, 0.45)))]
    write('Heel/Models/Props/SkateBoard.json', obj('SkateBoard', comps=[
        {'type': 'Engine.Animator', 'controller': 'Animation/HeelSkate'}], children=[obj('Board', children=board), man]))


# ---- background ---------------------------------------------------------------------------------------

def make_rings():
    R = T1 + 'Ring'
    R2 = T1 + 'RingAlt'
    C = T1 + 'Cloud'
    write('Heel/Models/Rings/Ring01.json', obj('Ring01', children=[meshpart('Torus', 'RingTorus', R)]))
    arch = [meshpart('Arch', 'ArchHalf', R), cyl('PillarL', R2, 1.0, 30, (-10, -15, 0), seg=12),
            cyl('PillarR', R2, 1.0, 30, (10, -15, 0), seg=12)]
    write('Heel/Models/Rings/Ring02.json', obj('Ring02', children=arch))
    clouds = []
    for k in range(10):
        a = 2 * math.pi * k / 10
        x, y = 13 * math.cos(a), 13 * math.sin(a)
        clouds.append(obj('Cloud%d' % k, (x, y, 0), children=[
            sphere('PuffA', C, 2.0, scale=(1.3, 1, 1)), sphere('PuffB', C, 1.5, (1.6, -0.4, 0.3))]))
    write('Heel/Models/Rings/Ring03.json', obj('Ring03', children=clouds))
    write('Heel/Models/Rings/Ring04.json', obj('Ring04', children=[
        rbox('Top', R, (24, 1.4, 1.4), 0.5, (0, 11.3, 0)), rbox('Bottom', R, (24, 1.4, 1.4), 0.5, (0, -11.3, 0)),
        rbox('Left', R2, (1.4, 21.2, 1.4), 0.5, (-11.3, 0, 0)), rbox('Right', R2, (1.4, 21.2, 1.4), 0.5, (11.3, 0, 0))]))
    write('Heel/Models/Rings/Ring05.json', obj('Ring05', children=[
        meshpart('Outer', 'RingPair', R), meshpart('Inner', 'RingPairInner', R2)]))
    balls = [sphere('Ball%d' % k, R if k % 2 else R2, 1.3, (12 * math.cos(2 * math.pi * k / 12), 12 * math.sin(2 * math.pi * k / 12), 0))
             for k in range(12)]
    write('Heel/Models/Rings/Ring06.json', obj('Ring06', children=balls))
    write('Heel/Models/Rings/Sky.json', obj('Sky', children=[sphere('Dome', T1 + 'Sky', 600, seg=16)]))


def make_all():
    make_themes()
    make_meshes()
    make_track()
    make_props()
    make_rings()


def make_previews(scene, placed):
    names = ['HeelPickup', 'Collectable', 'Obstacle', 'ObstacleWide', 'BreakableObstacle', 'PodiumObstacle', 'WinZone',
             'WinZoneTrigger', 'StompTrigger', 'StompTower', 'JumpTrigger', 'JumpSplitTrigger', 'SplitTrigger',
             'BeamWalkTrigger', 'BridgeTrigger', 'KneelTrigger', 'WallWalkTrigger', 'SwingTrigger', 'JumpOnManTrigger',
             'FlyTrigger', 'KneelZone', 'Bridge', 'Pole', 'HorizontalPole', 'Bouncer', 'PowerUpPad', 'Shockwave',
             'SkateBoard', 'SkateRail', 'Platform']
    items = [(n, placed('Heel/Models/Props/' + n, rotation=[0, -30, 0])) for n in names]
    scene('ArtPreviewProps1', items[:10], 2, 5.5, 4.5, look_height=1.5, pitch=20, yaw=0)
    scene('ArtPreviewProps2', items[10:20], 2, 5.5, 3.5, look_height=1.0, pitch=25, yaw=0)
    items3 = [(n, placed('Heel/Models/Props/' + n, rotation=[0, -30, 0])) for n in names[20:]]
    scene('ArtPreviewProps3', items3, 2, 6, 6, look_height=2, pitch=20, yaw=0)
    steps = [(('Step%d' % k), placed('Heel/Models/Props/MultiplierStep%02d' % k)) for k in range(1, 11)]
    scene('ArtPreviewSteps', steps, 2, 4.5, 1.2, look_height=0.3, pitch=5, yaw=0)
    # A small course: ground, props on it, rings and the sky, seen from behind the runner.
    course = [placed('Heel/Models/Rings/Sky')]
    z = 0
    for k, piece in enumerate(['Ground', 'Ground', 'GroundGap', 'Ground', 'Ground', 'Ground']):
        course.append(placed('Heel/Models/Track/' + piece, position=[0, 0, k * 10]))
    course.append(placed('Heel/Models/Track/Water', position=[0, 0, 0], scale=[1, 1, 6]))
    for k in range(6):
        course.append(placed('Heel/Models/Rings/Ring%02d' % (k + 1), position=[0, 3, 12 + 14 * k]))
    for pos, n in (((0, 0, 6), 'HeelPickup'), ((-1, 0, 9), 'Collectable'), ((0, 0, 9), 'Collectable'), ((1, 0, 9), 'Collectable'),
                   ((-1.2, 0, 14), 'Obstacle'), ((0, 0, 19), 'JumpTrigger'), ((0, 0, 33), 'BreakableObstacle'),
                   ((1.2, 0, 40), 'Obstacle'), ((0, 0, 48), 'WinZone'), ((0, 0, 28), 'KneelTrigger')):
        course.append(placed('Heel/Models/Props/' + n, position=list(pos)))
    course.append({'name': 'Runner', 'position': [0, 0, 3], 'components': [
        {'type': 'Preview.PreviewDress', 'outfit': 'Heel/Models/Outfits/Outfit01', 'shoe': 'Heel/Models/Shoes/Shoe01',
         'heel': 'Heel/Models/Heels/Heel01', 'heelCount': 3},
        {'type': 'Preview.PreviewPose', 'moveType': 1, 'time': 0.2}], 'children': [placed('Heel/Models/Skins/Skin01')]})
    objs = [{'name': 'Camera', 'position': [0, 5.2, -4.5], 'rotation': [22, 0, 0], 'components': [
        {'type': 'Engine.SceneCamera', 'fieldOfView': 60, 'clearColor': '#FFD1E6', 'farClip': 2000}]},
        {'name': 'Sun', 'rotation': [50, 30, 0], 'components': [{'type': 'Engine.SceneLight', 'intensity': 0.9,
                                                                 'ambientSky': '#C8CCE0', 'ambientGround': '#A89C9C'}]},
        {'name': 'Fog', 'components': [{'type': 'Engine.SceneFog', 'color': THEMES['Theme01']['fog'], 'start': 30, 'end': 110}]}]
    write('Scenes/ArtPreviewCourse.json', {'objects': objs + course})
    themes = []
    for k in range(1, 7):
        t = 'Theme%02d' % k
        themes.append(('T%d' % k, {'name': t, 'children': [
            {'template': 'Heel/Models/Track/GroundShort', 'set': {'Slab0:Engine.MeshRenderer.material': 'Materials/Heel/%s/Ground' % t}},
            {'template': 'Heel/Models/Props/Obstacle', 'position': [0, 0, 0.5],
             'set': {'Bar:Engine.MeshRenderer.material': 'Materials/Heel/%s/Obstacle' % t}},
            sphere('Ring', '%s/Ring' % t, 0.4, (-1.3, 1.2, 1)), sphere('RingAlt', '%s/RingAlt' % t, 0.4, (0, 1.2, 1)),
            sphere('Accent', '%s/Accent' % t, 0.4, (1.3, 1.2, 1)),
            box('Sky', '%s/Sky' % t, (4, 2.5, 0.1), (0, 1.3, 2.2))]}))
    scene('ArtPreviewThemes', themes, 2, 5, 3.5, look_height=1, pitch=25, yaw=0)
