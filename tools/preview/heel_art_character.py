"""Runner-mode characters: the ten skins, their heel segments, shoes and outfits."""
import math
from heel_art_common import *

# ---- palette ------------------------------------------------------------------------------------------

PAINT = {
    'White': '#FFFFFF', 'Cream': '#FFF3DC', 'Black': '#2A2233', 'Ink': '#1B1722', 'Grey': '#9AA0B4',
    'Pink': '#FF7EB6', 'HotPink': '#FF3D8B', 'Blush': '#FFB3C7', 'Rose': '#E8456B', 'Red': '#F23A3A',
    'Coral': '#FF7F66', 'Orange': '#FF9A2E', 'Yellow': '#FFD93B', 'Gold': '#F5C242', 'Lime': '#A6E34B',
    'Mint': '#6FE0B8', 'Teal': '#1FB5B0', 'Sky': '#5CC8FF', 'Blue': '#3F7BFF', 'Navy': '#2D3A7A',
    'Denim': '#4A6FB5', 'Lilac': '#C19BFF', 'Purple': '#8A4DFF', 'Plum': '#6B2D7A', 'Silver': '#D4DBE8',
    'Brown': '#8A5A3C', 'Leopard': '#E8B04A',
}
SKIN = {'Tone1': '#FFE3D3', 'Tone2': '#F7CDAF', 'Tone3': '#E3A882', 'Tone4': '#B97A55', 'Tone5': '#7E4F35'}
HAIR = {'Blonde': '#FFD774', 'Platinum': '#F4EEDC', 'Auburn': '#C2502E', 'Brunette': '#6A3F26',
        'Raven': '#2B2130', 'PinkHair': '#FF8CC6', 'BlueHair': '#5B8CFF', 'MintHair': '#5FD9B4',
        'Chestnut': '#9A5B32', 'Ginger': '#F08A3C'}


def make_materials():
    for n, c in PAINT.items():
        lit('Paint/' + n, c)
    lit('Paint/Glass', '#8FDDFF', alpha='C0')
    lit('Paint/Sparkle', '#FFFFFF', h='#FFFFFF', s='#FFFFFF')
    material('Paint/Glow', 'UNLIT', {'_Color': '#FFF7B0', '_Tint': '#FFFFFF'})
    for n, c in SKIN.items():
        lit('Skin/' + n, c, s='#FFE8E0')
    for n, c in HAIR.items():
        lit('Hair/' + n, c)
    lit('Face/Eye', '#231A2E')
    material('Face/EyeShine', 'UNLIT', {'_Color': '#FFFFFF', '_Tint': '#FFFFFF'})
    lit('Face/Mouth', '#E0436B')
    lit('Face/Cheek', '#FF9DB0', alpha='A0')


def P(n):
    return 'Paint/' + n


# ---- skins --------------------------------------------------------------------------------------------

HEAD_R = 0.165
HEAD_C = (0, 0.14, 0)


def hair_cap(h, up=0.0):
    return [sphere('HairCap', h, 0.178, (0, 0.172 + up, -0.03), seg=14)]


def hair_style(style, h):
    parts = hair_cap(h)
    if style == 'long':
        parts += [rbox('HairBack', h, (0.34, 0.44, 0.12), 0.06, (0, 0.02, -0.11))]
    elif style == 'ponytail':
        parts += [sphere('Tie', P('HotPink'), 0.045, (0, 0.27, -0.16)),
                  capsule('Tail', h, 0.065, 0.36, (0, 0.12, -0.22), (-20, 0, 0))]
    elif style == 'afro':
        parts = [sphere('Afro', h, 0.235, (0, 0.22, -0.08), seg=14),
                 sphere('Band', P('Yellow'), 0.17, (0, 0.2, -0.015), scale=(1.07, 0.25, 1.02))]
    elif style == 'bob':
        parts = [sphere('Bob', h, 0.187, (0, 0.15, -0.04), scale=(1.06, 1, 1), seg=14),
                 sphere('Bangs', h, 0.12, (0, 0.25, 0.08), scale=(1.25, 0.55, 0.7))]
    elif style == 'buns':
        parts += [sphere('BunL', h, 0.08, (-0.13, 0.29, -0.04)), sphere('BunR', h, 0.08, (0.13, 0.29, -0.04))]
    elif style == 'pigtails':
        parts += [sphere('TieL', P('Yellow'), 0.035, (-0.17, 0.2, -0.06)),
                  sphere('TieR', P('Yellow'), 0.035, (0.17, 0.2, -0.06)),
                  capsule('TailL', h, 0.06, 0.3, (-0.22, 0.06, -0.07), (0, 0, -15)),
                  capsule('TailR', h, 0.06, 0.3, (0.22, 0.06, -0.07), (0, 0, 15))]
    elif style == 'curly':
        parts = hair_cap(h, 0.005)
        for k in range(7):
            a = math.radians(-150 + k * 50)
            parts.append(sphere('Curl%d' % k, h, 0.065, (0.16 * math.sin(a), 0.24 + 0.04 * math.cos(a * 0.5),
                                                         -0.03 + 0.1 * math.cos(a)), seg=10))
    elif style == 'bangs':
        parts += [rbox('HairBack', h, (0.35, 0.5, 0.12), 0.06, (0, -0.01, -0.11)),
                  sphere('Bangs', h, 0.12, (0, 0.26, 0.085), scale=(1.25, 0.5, 0.7))]
    elif style == 'braid':
        parts += [sphere('Braid%d' % k, h, 0.058 - 0.006 * k, (0, 0.2 - 0.1 * k, -0.19 - 0.02 * k), seg=10)
                  for k in range(5)]
        parts += [sphere('Tip', P('Coral'), 0.03, (0, -0.3, -0.27))]
    elif style == 'topknot':
        parts += [sphere('Knot', h, 0.09, (0, 0.33, -0.03)), sphere('Tie', P('Pink'), 0.06, (0, 0.285, -0.03),
                                                                    scale=(1, 0.45, 1))]
    return parts


def face(skin):
    parts = []
    for side, x in (('L', -1), ('R', 1)):
        parts.append(sphere('Eye' + side, 'Face/Eye', 0.033, (0.062 * x, 0.132, 0.146), scale=(0.85, 1.2, 0.55),
                            seg=10))
        parts.append(sphere('Shine' + side, 'Face/EyeShine', 0.01, (0.055 * x, 0.15, 0.163), seg=8))
        parts.append(sphere('Cheek' + side, 'Face/Cheek', 0.032, (0.105 * x, 0.085, 0.118),
                            scale=(1, 0.6, 0.35), seg=10))
        parts.append(capsule('Lash' + side, 'Face/Eye', 0.007, 0.03, (0.092 * x, 0.152, 0.128),
                             (0, 0, 55 * x), seg=6))
    parts.append(sphere('Nose', skin, 0.018, (0, 0.1, 0.163), seg=8))
    parts.append(capsule('Mouth', 'Face/Mouth', 0.013, 0.06, (0, 0.058, 0.141), (0, 0, 90), scale=(1, 1, 0.6),
                         seg=8))
    return parts


def limb_side(x):
    return 'Left' if x < 0 else 'Right'


def arm(x, skin, sleeve):
    s = limb_side(x)
    lower = obj(s + 'LowerArm', (0, -0.27, 0), children=[
        capsule('Mesh', skin, 0.042, 0.26, (0, -0.115, 0)),
        sphere(s + 'Hand', skin, 0.055, (0, -0.265, 0.005))])
    return obj(s + 'UpperArm', (0.2 * x, 0.17, 0), (0, 0, 8 * x), children=[
        sphere('Shoulder', sleeve, 0.068, (0, -0.02, 0)),
        capsule('Mesh', skin, 0.05, 0.3, (0, -0.13, 0)),
        lower])


def leg(x, skin):
    s = limb_side(x)
    foot = obj(s + 'Foot', (0, -0.41, 0), children=[
        rbox('Mesh', skin, (0.1, 0.08, 0.22), 0.04, (0, -0.04, 0.04)),
        obj(s + 'HeelMount', (0, -0.08, 0.02))])
    lower = obj(s + 'LowerLeg', (0, -0.41, 0), children=[capsule('Mesh', skin, 0.06, 0.44, (0, -0.2, 0)), foot])
    return obj(s + 'UpperLeg', (0.1 * x, -0.04, 0), children=[capsule('Mesh', skin, 0.078, 0.46, (0, -0.2, 0)),
                                                              lower])


def skin_model(d):
    skin = 'Skin/' + d['skin']
    h = 'Hair/' + d['hair']
    top, bottom = P(d['top']), P(d['bottom'])
    head = obj('Head', (0, 0.245, 0), children=[sphere('Mesh', skin, HEAD_R, HEAD_C, seg=16)] + face(skin) +
               hair_style(d['style'], h))
    chest = obj('Chest', (0, 0.16, 0), children=[
        rbox('Torso', top, (0.3, 0.27, 0.18), 0.08, (0, 0.07, 0)),
        capsule('Neck', skin, 0.045, 0.16, (0, 0.22, 0)),
        head, arm(-1, skin, top), arm(1, skin, top)])
    spine = obj('Spine', (0, 0.06, 0), children=[capsule('Waist', skin, 0.11, 0.26, (0, 0.04, 0),
                                                         scale=(1.1, 1, 0.85)), chest])
    hips = obj('Hips', (0, 0.93, 0), children=[
        rbox('Pelvis', bottom, (0.31, 0.2, 0.2), 0.08, (0, -0.03, 0)), spine, leg(-1, skin), leg(1, skin)])
    return obj('Model', comps=[{'type': 'Engine.Animator', 'controller': 'Animation/HeelCharacter'}],
               children=[hips])


SKINS = [
    dict(skin='Tone1', hair='Blonde', style='long', top='Pink', bottom='White'),
    dict(skin='Tone3', hair='Brunette', style='ponytail', top='Teal', bottom='Navy'),
    dict(skin='Tone5', hair='Raven', style='afro', top='Yellow', bottom='Purple'),
    dict(skin='Tone1', hair='Auburn', style='bob', top='Mint', bottom='Grey'),
    dict(skin='Tone2', hair='Raven', style='buns', top='Lilac', bottom='Black'),
    dict(skin='Tone2', hair='PinkHair', style='pigtails', top='White', bottom='HotPink'),
    dict(skin='Tone4', hair='Chestnut', style='curly', top='Orange', bottom='Denim'),
    dict(skin='Tone1', hair='Platinum', style='bangs', top='Black', bottom='Red'),
    dict(skin='Tone5', hair='BlueHair', style='braid', top='Coral', bottom='White'),
    dict(skin='Tone3', hair='MintHair', style='topknot', top='Sky', bottom='Yellow'),
]


def make_skins():
    for k, d in enumerate(SKINS, 1):
        write('Heel/Models/Skins/Skin%02d.json' % k, skin_model(d))


# ---- heel segments ------------------------------------------------------------------------------------
# One segment: top at y = 0, bottom at y = -0.25, about 0.2 across, centred under the foot.

SEG = 0.25


def make_heel_meshes():
    # Tapered block: wider at the top, like the heel of a pump.
    sq = [(-0.085, -0.085), (0.085, -0.085), (0.085, 0.085), (-0.085, 0.085)]
    oct_ = [(0.09 * math.cos(math.radians(22.5 + 45 * k)), 0.09 * math.sin(math.radians(22.5 + 45 * k)))
            for k in range(8)]
    prism('HeelTaper', [(x * 0.78, z * 0.78) for x, z in sq], -SEG, 0, scale_top=1 / 0.78)
    prism('HeelGem', oct_, -SEG, 0, scale_top=1.15)
    prism('HeelFlare', [(0.062 * math.cos(2 * math.pi * k / 12), 0.062 * math.sin(2 * math.pi * k / 12))
                        for k in range(12)], -SEG, 0, scale_top=1.6)
    prism('HeelWedge', [(-0.09, -0.11), (0.09, -0.11), (0.09, 0.11), (-0.09, 0.11)], -SEG, 0)
    star = []
    for k in range(10):
        r = 0.12 if k % 2 == 0 else 0.055
        a = math.radians(90 + 36 * k)
        star.append((r * math.cos(a), r * math.sin(a)))
    prism('HeelStar', star, -0.05, 0.05)
    heart = []
    for k in range(20):
        t = 2 * math.pi * k / 20
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        heart.append((x * 0.0065, (y + 3) * 0.0065))
    # A heart standing up: outline in x/z, extruded along y, then the part turns it upright.
    prism('Heart', heart, -0.03, 0.03)
    diamond = MeshBuilder()
    n = 8
    ring = [(0.5 * math.cos(2 * math.pi * k / n), 0.18, 0.5 * math.sin(2 * math.pi * k / n)) for k in range(n)]
    top = [(0.3 * math.cos(2 * math.pi * (k + 0.5) / n), 0.42, 0.3 * math.sin(2 * math.pi * (k + 0.5) / n))
           for k in range(n)]
    tip = (0, -0.5, 0)
    for k in range(n):
        a, b = ring[k], ring[(k + 1) % n]
        diamond.oface([a, b, tip], [(a[0] + b[0]) / 2, -0.3, (a[2] + b[2]) / 2])
        t0 = top[k]
        diamond.oface([a, b, t0], [(a[0] + b[0]) / 2, 0.4, (a[2] + b[2]) / 2])
        t1 = top[(k + 1) % n]
        diamond.oface([b, t1, t0], [t0[0] + t1[0], 0.6, t0[2] + t1[2]])
    diamond.oface(top[::-1], (0, 1, 0))
    diamond.save('Diamond')


def heel_designs():
    H = []
    # 01 classic red block with a gold top plate
    H.append([meshpart('Block', 'HeelTaper', P('Red')),
              cyl('Rim', P('Gold'), 0.1, 0.03, (0, -0.015, 0), seg=12, scale=(1.05, 1, 1.05))])
    # 02 pink stiletto: thin post with a white ring and a round cap
    H.append([cyl('Post', P('HotPink'), 0.045, 0.25, (0, -0.125, 0), seg=10),
              cyl('Cap', P('Pink'), 0.095, 0.04, (0, -0.02, 0), seg=14),
              cyl('Ring', P('White'), 0.06, 0.03, (0, -0.2, 0), seg=10)])
    # 03 black platform with a gold stripe
    H.append([rbox('Block', P('Black'), (0.22, 0.24, 0.26), 0.04, (0, -0.125, 0)),
              box('Stripe', P('Gold'), (0.225, 0.04, 0.265), (0, -0.125, 0))])
    # 04 purple glitter with sparkles
    H.append([rbox('Block', P('Purple'), (0.19, 0.24, 0.19), 0.05, (0, -0.125, 0))] +
             [sphere('Glint%d' % k, 'Paint/Sparkle', 0.022, p, seg=8)
              for k, p in enumerate([(0.095, -0.06, 0.04), (-0.095, -0.17, -0.03), (0.04, -0.19, 0.095),
                                     (-0.05, -0.07, 0.095), (0.095, -0.2, -0.05), (-0.095, -0.09, 0.06)])])
    # 05 striped candy: white and blue bands
    H.append([cyl('Band%d' % k, P('Sky' if k % 2 else 'White'), 0.09, 0.0625, (0, -0.031 - 0.0625 * k, 0),
                  seg=14) for k in range(4)])
    # 06 gold cone heel: wide top, narrow bottom
    H.append([meshpart('Flare', 'HeelFlare', P('Gold')),
              cyl('Tip', P('Cream'), 0.064, 0.03, (0, -0.235, 0), seg=12)])
    # 07 mint wedge with a white sole line
    H.append([meshpart('Wedge', 'HeelWedge', P('Mint')),
              box('Line', P('White'), (0.185, 0.03, 0.225), (0, -0.235, 0))])
    # 08 blush block with a red heart on the front
    H.append([rbox('Block', P('Blush'), (0.19, 0.24, 0.19), 0.06, (0, -0.125, 0)),
              meshpart('Heart', 'Heart', P('Rose'), (0, -0.14, 0.1), (-90, 0, 0), (0.9, 1, 0.9))])
    # 09 crystal: faceted clear glass with a silver core
    H.append([meshpart('Crystal', 'HeelGem', 'Paint/Glass'),
              cyl('Core', P('Silver'), 0.035, 0.24, (0, -0.125, 0), seg=8)])
    # 10 leopard: sand block with dark spots
    H.append([rbox('Block', P('Leopard'), (0.2, 0.24, 0.2), 0.05, (0, -0.125, 0))] +
             [sphere('Spot%d' % k, P('Brown'), 0.024, p, scale=(1, 1.3, 0.5) if abs(p[2]) > 0.09 else (0.5, 1.3, 1),
                     seg=8)
              for k, p in enumerate([(0.06, -0.06, 0.1), (-0.04, -0.16, 0.1), (0.03, -0.21, 0.1),
                                     (0.1, -0.1, -0.03), (0.1, -0.2, 0.05), (-0.1, -0.08, 0.03),
                                     (-0.1, -0.19, -0.05), (-0.02, -0.1, -0.1)])])
    return H


# Colours of each design's shoe: body, trim.
SHOE_COLORS = [('Red', 'Gold'), ('HotPink', 'White'), ('Black', 'Gold'), ('Purple', 'Sparkle'),
               ('Sky', 'White'), ('Gold', 'Cream'), ('Mint', 'White'), ('Blush', 'Rose'), ('Silver', 'Sky'),
               ('Leopard', 'Brown')]


def make_heels():
    make_heel_meshes()
    for k, parts in enumerate(heel_designs(), 1):
        write('Heel/Models/Heels/Heel%02d.json' % k, obj('Heel%02d' % k, children=parts))


def shoe(k, body, trim):
    """A pump around the foot, sole on the mount (y = 0), toe towards +z."""
    b = 'Paint/' + body
    t = 'Paint/' + trim
    parts = [rbox('Sole', t, (0.128, 0.03, 0.262), 0.014, (0, 0.015, 0.005)),
             rbox('Upper', b, (0.125, 0.075, 0.25), 0.035, (0, 0.058, 0.005)),
             sphere('Toe', b, 0.066, (0, 0.045, 0.09), scale=(1, 0.75, 1.05), seg=12),
             rbox('Back', b, (0.12, 0.1, 0.06), 0.03, (0, 0.07, -0.1))]
    deco = k % 5
    if deco == 1:  # bow
        parts += [sphere('BowL', t, 0.03, (-0.03, 0.095, 0.08), scale=(1.2, 0.8, 0.6), seg=8),
                  sphere('BowR', t, 0.03, (0.03, 0.095, 0.08), scale=(1.2, 0.8, 0.6), seg=8),
                  sphere('Knot', t, 0.016, (0, 0.095, 0.085), seg=8)]
    elif deco == 2:  # ankle strap
        parts += [cyl('Strap', t, 0.07, 0.025, (0, 0.13, -0.03), seg=12)]
    elif deco == 3:  # gem on the toe
        parts += [meshpart('Gem', 'Diamond', t, (0, 0.1, 0.08), (0, 0, 0), (0.06, 0.06, 0.06))]
    elif deco == 4:  # star
        parts += [meshpart('Star', 'HeelStar', t, (0, 0.09, 0.09), (-70, 0, 0), (0.35, 0.35, 0.35))]
    else:  # pompom
        parts += [sphere('Pom', t, 0.04, (0, 0.1, 0.075), seg=10)]
    return obj('Shoe%02d' % k, children=parts)


def make_shoes():
    for k, (body, trim) in enumerate(SHOE_COLORS, 1):
        write('Heel/Models/Shoes/Shoe%02d.json' % k, shoe(k, body, trim))


# ---- outfits ------------------------------------------------------------------------------------------
# ChestPart meshes are in Chest space (Chest is 1.15 above the ground at rest), HipsPart meshes in Hips
# space (0.93 above the ground).

def outfit(k, chest, hips):
    return obj('Outfit%02d' % k, children=[obj('ChestPart', children=chest), obj('HipsPart', children=hips)])


def top_box(mat, h=0.29, y=0.065, extra=0.02):
    return rbox('Top', mat, (0.3 + extra, h, 0.18 + extra), 0.085, (0, y, 0))


_SKIRTS = {}


def skirt(mat, r_top=0.17, r_bot=0.3, h=0.3, y=-0.13, name='Skirt', seg=16):
    """A flared skirt: a frustum from radius r_top at y down to r_bot, h lower (mesh made on demand)."""
    key = 'Skirt_%d_%d_%d_%d' % (round(r_top * 100), round(r_bot * 100), round(h * 100), seg)
    if key not in _SKIRTS:
        _SKIRTS[key] = True
        prism(key, [(r_bot * math.cos(2 * math.pi * (k + 0.5) / seg), r_bot * math.sin(2 * math.pi * (k + 0.5) / seg))
                    for k in range(seg)], -h, 0, scale_top=r_top / r_bot)
    return meshpart(name, key, mat, (0, y, 0), scale=(1, 1, 0.82))


def make_outfits():
    O = []
    # 01 pink party dress with a bow at the waist
    O.append(([top_box(P('Pink')), sphere('Bow', P('HotPink'), 0.05, (0, -0.03, 0.1), scale=(1.6, 0.8, 0.6))],
              [skirt(P('Pink'), 0.17, 0.34, 0.38, -0.02)]))
    # 02 denim jacket over a white tee, with jeans shorts
    O.append(([top_box(P('White'), extra=0.01), rbox('JacketL', P('Denim'), (0.12, 0.3, 0.21), 0.05,
                                                      (-0.105, 0.065, 0)),
               rbox('JacketR', P('Denim'), (0.12, 0.3, 0.21), 0.05, (0.105, 0.065, 0)),
               rbox('Collar', P('Denim'), (0.3, 0.05, 0.2), 0.025, (0, 0.2, -0.01))],
              [rbox('Shorts', P('Denim'), (0.33, 0.22, 0.22), 0.08, (0, -0.04, 0))]))
    # 03 ballet tutu: lilac bodice, layered tulle
    O.append(([top_box(P('Lilac'), 0.26, 0.075)],
              [skirt(P('Lilac'), 0.17, 0.36, 0.1, 0.0, 'Tulle1'), skirt(P('Blush'), 0.17, 0.3, 0.1, -0.06, 'Tulle2'),
               rbox('Briefs', P('Lilac'), (0.32, 0.2, 0.21), 0.08, (0, -0.03, 0))]))
    # 04 yellow sports set: crop top with stripes, shorts
    O.append(([top_box(P('Yellow'), 0.2, 0.1), box('Stripe', P('White'), (0.33, 0.03, 0.205), (0, 0.05, 0))],
              [rbox('Shorts', P('Black'), (0.33, 0.22, 0.22), 0.08, (0, -0.04, 0)),
               box('StripeL', P('Yellow'), (0.01, 0.18, 0.1), (-0.166, -0.04, 0)),
               box('StripeR', P('Yellow'), (0.01, 0.18, 0.1), (0.166, -0.04, 0))]))
    # 05 red evening gown, long
    O.append(([top_box(P('Red'), 0.27, 0.07), sphere('Rose', P('Rose'), 0.035, (-0.08, 0.16, 0.1))],
              [skirt(P('Red'), 0.17, 0.28, 0.8, -0.02, 'Gown')]))
    # 06 teal school look: top with collar, pleated skirt
    O.append(([top_box(P('White')), box('Tie', P('Red'), (0.05, 0.12, 0.02), (0, 0.12, 0.101)),
               rbox('Collar', P('Navy'), (0.31, 0.05, 0.2), 0.02, (0, 0.2, 0))],
              [skirt(P('Teal'), 0.17, 0.28, 0.26, -0.02, seg=10)]))
    # 07 gold glam: sequin top and mini skirt
    O.append(([top_box(P('Gold'))] + [sphere('Seq%d' % k, 'Paint/Sparkle', 0.018, p, seg=6)
                                      for k, p in enumerate([(-0.08, 0.12, 0.1), (0.06, 0.03, 0.1),
                                                             (0.1, 0.15, 0.08), (-0.03, 0.0, 0.1)])],
              [skirt(P('Gold'), 0.17, 0.25, 0.2, -0.02)]))
    # 08 black leather jacket with red top, dark skirt
    O.append(([top_box(P('Red'), extra=0.01),
               rbox('JacketL', P('Black'), (0.11, 0.31, 0.215), 0.05, (-0.11, 0.065, 0)),
               rbox('JacketR', P('Black'), (0.11, 0.31, 0.215), 0.05, (0.11, 0.065, 0))],
              [skirt(P('Black'), 0.17, 0.26, 0.24, -0.02)]))
    # 09 mint summer dress with white polka dots
    O.append(([top_box(P('Mint'))] + [sphere('Dot%d' % k, P('White'), 0.02, p, scale=(1, 1, 0.4), seg=6)
                                      for k, p in enumerate([(-0.07, 0.1, 0.1), (0.07, 0.02, 0.1),
                                                             (0.02, 0.16, 0.1)])],
              [skirt(P('Mint'), 0.17, 0.32, 0.42, -0.02)] +
              [sphere('SDot%d' % k, P('White'), 0.022, (0.22 * math.sin(a), -0.3, 0.8 * 0.22 * math.cos(a)),
                      scale=(1, 1, 1), seg=6) for k, a in enumerate([-0.9, -0.2, 0.5, 1.2])]))
    # 10 rainbow: striped top and a sky-blue tutu with a star
    O.append(([rbox('Top', P('Red'), (0.32, 0.1, 0.2), 0.04, (0, 0.16, 0)),
               rbox('Top2', P('Yellow'), (0.32, 0.1, 0.2), 0.04, (0, 0.07, 0)),
               rbox('Top3', P('Sky'), (0.32, 0.1, 0.2), 0.04, (0, -0.02, 0)),
               meshpart('Star', 'HeelStar', P('White'), (0, 0.1, 0.11), (-90, 0, 0), (0.5, 0.5, 0.5))],
              [skirt(P('Sky'), 0.17, 0.34, 0.1, 0.0, 'Tutu'), skirt(P('White'), 0.17, 0.28, 0.1, -0.06, 'Tutu2'),
               rbox('Briefs', P('Sky'), (0.32, 0.2, 0.21), 0.08, (0, -0.03, 0))]))
    for k, (c, h) in enumerate(O, 1):
        write('Heel/Models/Outfits/Outfit%02d.json' % k, outfit(k, c, h))


def make_all():
    make_materials()
    make_skins()
    make_heels()
    make_shoes()
    make_outfits()
