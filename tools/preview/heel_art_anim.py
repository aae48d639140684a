"""The runner's animation controller (Animation/HeelCharacter) and the skate's (Animation/HeelSkate).

Every state keys every animated bone, so no pose leaks from one state into the next (states change
without cross-fades). Rotations are Euler degrees in the bone's parent space: +x swings a hanging limb
backwards (a negative x brings it forward), +z moves a hanging limb towards +x (the character's right)."""
from heel_art_common import write

HIPS_Y = 0.93
B = {
    'Hips': 'Hips', 'Spine': 'Hips/Spine', 'Chest': 'Hips/Spine/Chest', 'Head': 'Hips/Spine/Chest/Head',
    'LUA': 'Hips/Spine/Chest/LeftUpperArm', 'LLA': 'Hips/Spine/Chest/LeftUpperArm/LeftLowerArm',
    'RUA': 'Hips/Spine/Chest/RightUpperArm', 'RLA': 'Hips/Spine/Chest/RightUpperArm/RightLowerArm',
    'LUL': 'Hips/LeftUpperLeg', 'LLL': 'Hips/LeftUpperLeg/LeftLowerLeg',
    'LF': 'Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot',
    'RUL': 'Hips/RightUpperLeg', 'RLL': 'Hips/RightUpperLeg/RightLowerLeg',
    'RF': 'Hips/RightUpperLeg/RightLowerLeg/RightFoot',
}
REST = {'LUA': (0, 0, -8), 'RUA': (0, 0, 8)}


def state(name, length, loop, keys, events=None, hips=None, speed=None):
    """keys: bone -> list of (time, (x, y, z)) or one (x, y, z) held; hips: list of (time, y or (x, y, z))."""
    pose = []
    hips = hips or [(0, HIPS_Y)]
    pose.append({'path': 'Hips', 'property': 'POSITION', 'keys': [
        {'time': t, 'value': list(v) if isinstance(v, tuple) else [0, v, 0]} for t, v in hips]})
    for bone, path in B.items():
        k = keys.get(bone, REST.get(bone, (0, 0, 0)))
        if isinstance(k, tuple):
            k = [(0, k)]
        pose.append({'path': path, 'property': 'ROTATION', 'keys': [{'time': t, 'value': list(v)} for t, v in k]})
    s = {'name': name, 'length': length, 'loop': loop}
    if speed:
        s['speed'] = speed
    if events:
        s['events'] = [{'time': t, 'normalized': False, 'function': f} for t, f in events]
    s['pose'] = pose
    return s


def cycle(T, a, b, n=4):
    """Keys of a smooth swing between a and b over one pass of length T (a at 0 and T, b at T/2)."""
    out = []
    import math
    for i in range(n * 2 + 1):
        t = T * i / (n * 2)
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (n * 2))
        out.append((round(t, 4), tuple(round(a[j] + (b[j] - a[j]) * w, 2) for j in range(3))))
    return out


def shift(keys, T, phase):
    """The same cycle started `phase` (0..1) later."""
    out = []
    for t, v in keys:
        out.append(((t + phase * T) % T, v))
    out.sort()
    # Close the loop at both ends.
    if out[0][0] > 0:
        out.insert(0, (0, out[-1][1]))
    if out[-1][0] < T:
        out.append((T, out[0][1]))
    return out


def walk(T=0.7):
    legA = cycle(T, (-28, 0, 0), (22, 0, 0))
    kneeA = cycle(T, (8, 0, 0), (24, 0, 0))
    armA = cycle(T, (20, 0, -8), (-22, 0, -8))
    armB = cycle(T, (22, 0, 8), (-20, 0, 8))
    return state('Walk', T, True, {
        'LUL': legA, 'RUL': shift(legA, T, 0.5), 'LLL': kneeA, 'RLL': shift(kneeA, T, 0.5),
        'LUA': armA, 'RUA': armB, 'LLA': (-15, 0, 0), 'RLA': (-15, 0, 0),
        'Spine': cycle(T, (4, -6, 2), (4, 6, -2)), 'Chest': cycle(T, (0, 5, 0), (0, -5, 0)), 'Head': (-4, 0, 0),
    }, hips=[(0, HIPS_Y), (T / 4, HIPS_Y + 0.025), (T / 2, HIPS_Y), (3 * T / 4, HIPS_Y + 0.025), (T, HIPS_Y)])


def controller():
    S = []
    T = 2.0
    S.append(state('Idle', T, True, {
        'Spine': cycle(T, (0, 0, 0), (2, 0, 0), 2), 'Head': cycle(T, (0, 0, -4), (2, 0, 4), 2),
        'LUA': cycle(T, (0, 0, -10), (-4, 0, -14), 2), 'RUA': cycle(T, (0, 0, 10), (-4, 0, 14), 2),
        'LLA': (-10, 0, 0), 'RLA': (-10, 0, 0), 'LUL': (0, 0, -2), 'RUL': (-6, 0, 3), 'RLL': (10, 0, 0),
    }, hips=[(0, HIPS_Y), (1, HIPS_Y - 0.01), (2, HIPS_Y)]))
    S.append(walk())
    T = 1.0
    S.append(state('Split', T, True, {
        'LUL': (0, 0, -88), 'RUL': (0, 0, 88), 'LUA': cycle(T, (0, 0, -120), (0, 0, -135), 1),
        'RUA': cycle(T, (0, 0, 120), (0, 0, 135), 1), 'LLA': (0, 0, -10), 'RLA': (0, 0, 10),
        'Spine': cycle(T, (0, 0, -3), (0, 0, 3), 1), 'Head': (-8, 0, 0),
    }, hips=[(0, HIPS_Y - 0.35)]))
    T = 1.0
    legB = cycle(T, (-14, 0, 3), (10, 0, 3))
    S.append(state('BeamWalk', T, True, {
        'LUL': legB, 'RUL': [(t, (v[0], 0, -3)) for t, v in shift(legB, T, 0.5)],
        'LLL': cycle(T, (4, 0, 0), (16, 0, 0)), 'RLL': shift(cycle(T, (4, 0, 0), (16, 0, 0)), T, 0.5),
        'LUA': cycle(T, (0, 0, -82), (0, 0, -92), 1), 'RUA': cycle(T, (0, 0, 92), (0, 0, 82), 1),
        'LLA': (0, 0, -8), 'RLA': (0, 0, 8), 'Spine': cycle(T, (6, 0, -4), (6, 0, 4), 1), 'Head': (-10, 0, 0),
    }, hips=[(0, HIPS_Y - 0.02)]))
    S.append(state('Kneel', 0.3, False, {
        'LUL': [(0, (0, 0, 0)), (0.3, (-8, 0, -4))], 'RUL': [(0, (0, 0, 0)), (0.3, (-8, 0, 4))],
        'LLL': [(0, (0, 0, 0)), (0.3, (95, 0, 0))], 'RLL': [(0, (0, 0, 0)), (0.3, (95, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.3, (-40, 0, -35))], 'RUA': [(0, (0, 0, 8)), (0.3, (-40, 0, 35))],
        'LLA': (-40, 0, 0), 'RLA': (-40, 0, 0), 'Spine': (-4, 0, 0), 'Head': (-6, 0, 0),
    }, events=[(0.3, 'SetHeightDiffWhenKneel')], hips=[(0, HIPS_Y), (0.3, HIPS_Y - 0.38)]))
    T = 0.8
    S.append(state('Skate', T, True, {
        'Hips': (0, 35, 0), 'Spine': cycle(T, (10, -25, 0), (14, -25, 0), 1), 'Head': (0, -15, 0),
        'LUL': (-25, 0, -10), 'LLL': (40, 0, 0), 'RUL': (-10, 0, 12), 'RLL': (35, 0, 0),
        'LUA': cycle(T, (-20, 0, -60), (-20, 0, -70), 1), 'RUA': cycle(T, (20, 0, 60), (20, 0, 70), 1),
        'LLA': (-20, 0, 0), 'RLA': (-20, 0, 0),
    }, hips=[(0, HIPS_Y - 0.12), (T / 2, HIPS_Y - 0.15), (T, HIPS_Y - 0.12)]))
    S.append(state('KneelDown', 0.25, False, {
        'Hips': [(0, (0, 0, 0)), (0.25, (8, 0, 0))], 'Spine': [(0, (0, 0, 0)), (0.25, (62, 0, 0))],
        'Head': [(0, (0, 0, 0)), (0.25, (-50, 0, 0))],
        'LUL': [(0, (0, 0, 0)), (0.25, (-8, 0, 0))], 'RUL': [(0, (0, 0, 0)), (0.25, (-8, 0, 0))],
        'LLL': [(0, (0, 0, 0)), (0.25, (90, 0, 0))], 'RLL': [(0, (0, 0, 0)), (0.25, (90, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.25, (-70, 0, 0))], 'RUA': [(0, (0, 0, 8)), (0.25, (-70, 0, 0))],
    }, events=[(0.25, 'SetHeightDiffWhenKneel')], hips=[(0, HIPS_Y), (0.25, HIPS_Y - 0.45)]))
    T = 0.8
    S.append(state('Crawl', T, True, {
        'Hips': (8, 0, 0), 'Spine': (62, 0, 0), 'Head': (-50, 0, 0),
        'LUL': cycle(T, (-24, 0, 0), (6, 0, 0)), 'RUL': shift(cycle(T, (-24, 0, 0), (6, 0, 0)), T, 0.5),
        'LLL': (90, 0, 0), 'RLL': (90, 0, 0),
        'LUA': shift(cycle(T, (-85, 0, 0), (-55, 0, 0)), T, 0.5), 'RUA': cycle(T, (-85, 0, 0), (-55, 0, 0)),
    }, hips=[(0, HIPS_Y - 0.45), (T / 4, HIPS_Y - 0.43), (T / 2, HIPS_Y - 0.45), (3 * T / 4, HIPS_Y - 0.43),
             (T, HIPS_Y - 0.45)]))
    T = 0.5
    S.append(state('Twerk', T, True, {
        'Hips': cycle(T, (10, 0, 0), (40, 0, 0), 2), 'Spine': (30, 0, 0), 'Chest': (10, 0, 0),
        'Head': (-55, 0, 0), 'LUL': cycle(T, (-55, 0, -14), (-85, 0, -14), 2),
        'RUL': cycle(T, (-55, 0, 14), (-85, 0, 14), 2), 'LLL': cycle(T, (60, 0, 0), (80, 0, 0), 2),
        'RLL': cycle(T, (60, 0, 0), (80, 0, 0), 2),
        'LUA': (-40, 0, -10), 'RUA': (-40, 0, 10), 'LLA': (-20, 0, 0), 'RLA': (-20, 0, 0),
    }, hips=[(0, HIPS_Y - 0.2), (T / 2, HIPS_Y - 0.24), (T, HIPS_Y - 0.2)]))
    T = 0.9
    S.append(state('Stomp', T, False, {
        'RUL': [(0, (0, 0, 0)), (0.25, (-85, 0, 4)), (0.36, (0, 0, 4)), (0.9, (0, 0, 0))],
        'RLL': [(0, (0, 0, 0)), (0.25, (85, 0, 0)), (0.36, (0, 0, 0))],
        'LUL': [(0, (0, 0, 0)), (0.36, (0, 0, -4)), (0.9, (0, 0, 0))],
        'LLL': [(0, (0, 0, 0)), (0.36, (12, 0, 0)), (0.5, (0, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.25, (0, 0, -150)), (0.36, (-30, 0, -40)), (0.9, (0, 0, -8))],
        'RUA': [(0, (0, 0, 8)), (0.25, (0, 0, 150)), (0.36, (-30, 0, 40)), (0.9, (0, 0, 8))],
        'Spine': [(0, (0, 0, 0)), (0.25, (-8, 0, 0)), (0.36, (16, 0, 0)), (0.9, (0, 0, 0))],
        'Head': [(0, (0, 0, 0)), (0.25, (-12, 0, 0)), (0.36, (12, 0, 0)), (0.9, (0, 0, 0))],
    }, events=[(0.36, 'SpawnShockwave'), (0.9, 'EndStomp')],
        hips=[(0, HIPS_Y), (0.25, HIPS_Y + 0.04), (0.36, HIPS_Y - 0.08), (0.6, HIPS_Y)]))
    T = 1.2
    S.append(state('Swing', T, True, {
        'LUA': (-175, 0, 8), 'RUA': (-175, 0, -8), 'LLA': (0, 0, 0), 'RLA': (0, 0, 0), 'Head': (-10, 0, 0),
        'Hips': cycle(T, (-18, 0, 0), (18, 0, 0), 2),
        'LUL': cycle(T, (-30, 0, 0), (10, 0, 0), 2), 'RUL': cycle(T, (-20, 0, 0), (20, 0, 0), 2),
        'LLL': cycle(T, (10, 0, 0), (40, 0, 0), 2), 'RLL': cycle(T, (30, 0, 0), (5, 0, 0), 2),
    }))
    T = 0.6
    S.append(state('Fly', T, True, {
        'Hips': (72, 0, 0), 'Spine': (6, 0, 0), 'Head': (-62, 0, 0),
        'RUA': (-172, 0, -6), 'RLA': (0, 0, 0), 'LUA': cycle(T, (10, 0, -60), (16, 0, -68), 1),
        'LLA': (-20, 0, 0), 'LUL': cycle(T, (2, 0, -3), (8, 0, -3), 1), 'RUL': cycle(T, (8, 0, 3), (2, 0, 3), 1),
        'LLL': (8, 0, 0), 'RLL': (30, 0, 0),
    }, hips=[(0, HIPS_Y), (T / 2, HIPS_Y + 0.04), (T, HIPS_Y)]))
    # Jumps, one per jump kind.
    S.append(state('Jump', 0.5, False, {
        'LUL': [(0, (0, 0, 0)), (0.2, (-50, 0, -4))], 'RUL': [(0, (0, 0, 0)), (0.2, (-20, 0, 4))],
        'LLL': [(0, (0, 0, 0)), (0.2, (80, 0, 0))], 'RLL': [(0, (0, 0, 0)), (0.2, (60, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.2, (-30, 0, -150))], 'RUA': [(0, (0, 0, 8)), (0.2, (-30, 0, 150))],
        'LLA': (-10, 0, 0), 'RLA': (-10, 0, 0), 'Spine': (-6, 0, 0), 'Head': (-10, 0, 0),
    }))
    S.append(state('JumpBounce', 0.4, False, {
        'LUL': [(0, (0, 0, 0)), (0.2, (0, 0, -35))], 'RUL': [(0, (0, 0, 0)), (0.2, (0, 0, 35))],
        'LUA': [(0, (0, 0, -8)), (0.2, (0, 0, -140))], 'RUA': [(0, (0, 0, 8)), (0.2, (0, 0, 140))],
        'Head': (-12, 0, 0),
    }))
    S.append(state('JumpSplit', 0.35, False, {
        'LUL': [(0, (0, 0, 0)), (0.25, (-85, 0, 0))], 'RUL': [(0, (0, 0, 0)), (0.25, (80, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.25, (0, 0, -95))], 'RUA': [(0, (0, 0, 8)), (0.25, (0, 0, 95))],
        'Spine': (-5, 0, 0), 'Head': (-8, 0, 0),
    }, hips=[(0, HIPS_Y), (0.25, HIPS_Y - 0.25)]))
    S.append(state('JumpSwing', 0.4, False, {
        'LUA': [(0, (0, 0, -8)), (0.3, (-160, 0, 10))], 'RUA': [(0, (0, 0, 8)), (0.3, (-160, 0, -10))],
        'LUL': [(0, (0, 0, 0)), (0.3, (-40, 0, 0))], 'RUL': [(0, (0, 0, 0)), (0.3, (-10, 0, 0))],
        'LLL': [(0, (0, 0, 0)), (0.3, (50, 0, 0))], 'RLL': [(0, (0, 0, 0)), (0.3, (30, 0, 0))],
        'Spine': (-4, 0, 0), 'Head': (-20, 0, 0),
    }))
    S.append(state('JumpWallWalk', 0.5, False, {
        'Hips': [(0, (0, 0, 0)), (0.5, (0, 0, -20))],
        'LUL': [(0, (0, 0, 0)), (0.25, (-60, 0, 0)), (0.5, (-20, 0, 0))],
        'RUL': [(0, (0, 0, 0)), (0.25, (20, 0, 0)), (0.5, (-10, 0, 0))],
        'LLL': [(0, (0, 0, 0)), (0.25, (70, 0, 0))], 'RLL': [(0, (0, 0, 0)), (0.25, (40, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.25, (30, 0, -40))], 'RUA': [(0, (0, 0, 8)), (0.25, (-50, 0, 40))],
    }))
    S.append(state('JumpBar', 0.35, False, {
        'LUA': [(0, (0, 0, -8)), (0.25, (-178, 0, 6))], 'RUA': [(0, (0, 0, 8)), (0.25, (-150, 0, 30))],
        'LUL': [(0, (0, 0, 0)), (0.25, (-15, 0, 0))], 'RUL': [(0, (0, 0, 0)), (0.25, (-15, 0, 0))],
        'LLL': (20, 0, 0), 'RLL': (20, 0, 0), 'Head': (-15, 0, 0),
    }))
    S.append(state('BounceFlip', 0.6, False, {
        'Hips': [(0, (0, 0, 0)), (0.15, (120, 0, 0)), (0.3, (240, 0, 0)), (0.45, (360, 0, 0))],
        'LUL': [(0, (0, 0, 0)), (0.1, (-100, 0, 0)), (0.45, (-100, 0, 0)), (0.6, (-10, 0, 0))],
        'RUL': [(0, (0, 0, 0)), (0.1, (-100, 0, 0)), (0.45, (-100, 0, 0)), (0.6, (-10, 0, 0))],
        'LLL': [(0, (0, 0, 0)), (0.1, (120, 0, 0)), (0.45, (120, 0, 0)), (0.6, (10, 0, 0))],
        'RLL': [(0, (0, 0, 0)), (0.1, (120, 0, 0)), (0.45, (120, 0, 0)), (0.6, (10, 0, 0))],
        'LUA': [(0, (0, 0, -8)), (0.1, (-60, 0, -20)), (0.45, (-60, 0, -20)), (0.6, (0, 0, -120))],
        'RUA': [(0, (0, 0, 8)), (0.1, (-60, 0, 20)), (0.45, (-60, 0, 20)), (0.6, (0, 0, 120))],
        'Spine': [(0, (0, 0, 0)), (0.1, (30, 0, 0)), (0.45, (30, 0, 0)), (0.6, (0, 0, 0))],
    }))
    T = 1.0
    S.append(state('BarHang', T, True, {
        'LUA': (-180, 0, 0), 'RUA': cycle(T, (-150, 0, 25), (-140, 0, 35), 1), 'Head': (-12, 0, 0),
        'LUL': cycle(T, (-15, 0, 0), (15, 0, 0), 1), 'RUL': cycle(T, (-5, 0, 0), (20, 0, 0), 1),
        'LLL': (20, 0, 0), 'RLL': (25, 0, 0),
    }))
    S.append(state('BarSwing', 0.4, False, {
        'LUA': (-180, 0, 0), 'RUA': [(0, (-150, 0, 25)), (0.4, (-60, 0, 60))],
        'Hips': [(0, (25, 0, 0)), (0.2, (-30, 0, 0)), (0.4, (-10, 0, 0))],
        'LUL': [(0, (20, 0, 0)), (0.2, (-60, 0, 0)), (0.4, (-20, 0, 0))],
        'RUL': [(0, (20, 0, 0)), (0.2, (-50, 0, 0)), (0.4, (-10, 0, 0))],
        'LLL': [(0, (40, 0, 0)), (0.2, (10, 0, 0))], 'RLL': [(0, (40, 0, 0)), (0.2, (10, 0, 0))],
        'Head': (-10, 0, 0),
    }))
    S.append(state('BarRelease', 0.4, False, {
        'LUA': [(0, (-180, 0, 0)), (0.3, (-140, 0, -40))], 'RUA': [(0, (-60, 0, 60)), (0.3, (-140, 0, 40))],
        'LUL': [(0, (-20, 0, 0)), (0.3, (-30, 0, -6))], 'RUL': [(0, (-10, 0, 0)), (0.3, (-5, 0, 6))],
        'LLL': (30, 0, 0), 'RLL': (15, 0, 0), 'Head': (-8, 0, 0),
    }))
    T = 1.0
    S.append(state('Dance', T, True, {
        'Hips': cycle(T, (0, 0, -8), (0, 0, 8), 2), 'Spine': cycle(T, (0, 0, 6), (0, 0, -6), 2),
        'Head': cycle(T, (0, 0, -10), (0, 0, 10), 2),
        'LUA': cycle(T, (0, 0, -150), (0, 0, -165), 2), 'RUA': cycle(T, (0, 0, 165), (0, 0, 150), 2),
        'LLA': cycle(T, (0, 0, -30), (0, 0, 10), 2), 'RLA': cycle(T, (0, 0, -10), (0, 0, 30), 2),
        'LUL': cycle(T, (0, 0, -4), (-25, 0, -6), 1), 'RUL': shift(cycle(T, (0, 0, 4), (-25, 0, 6), 1), T, 0.5),
        'LLL': cycle(T, (0, 0, 0), (40, 0, 0), 1), 'RLL': shift(cycle(T, (0, 0, 0), (40, 0, 0), 1), T, 0.5),
    }, hips=[(0, HIPS_Y), (0.25, HIPS_Y - 0.04), (0.5, HIPS_Y), (0.75, HIPS_Y - 0.04), (1, HIPS_Y)]))
    T = 0.5
    S.append(state('Fall', T, True, {
        'Hips': (-20, 0, 0), 'Head': (20, 0, 0),
        'LUA': cycle(T, (-20, 0, -150), (20, 0, -110), 1), 'RUA': cycle(T, (20, 0, 110), (-20, 0, 150), 1),
        'LUL': cycle(T, (-40, 0, -10), (10, 0, -10), 1), 'RUL': cycle(T, (10, 0, 10), (-40, 0, 10), 1),
        'LLL': (40, 0, 0), 'RLL': (40, 0, 0),
    }))

    # Transitions. Locomotion follows "MoveType"; a jump (IsJumping) picks its state by "JumpType".
    move = {0: 'Idle', 1: 'Walk', 2: 'Split', 3: 'BeamWalk', 4: 'Kneel', 5: 'Skate', 6: 'KneelDown',
            7: 'Twerk', 8: 'Stomp', 9: 'Swing', 10: 'Fly'}
    jump = {0: 'Jump', 1: 'JumpBounce', 2: 'JumpSplit', 3: 'JumpSwing', 4: 'JumpWallWalk', 5: 'JumpBar'}
    loco_value = {v: k for k, v in move.items()}
    loco_value['Crawl'] = 6

    def c(p, mode, th=None):
        d = {'parameter': p, 'mode': mode}
        if th is not None:
            d['threshold'] = th
        return d

    tr = [
        {'from': '*', 'to': 'BounceFlip', 'conditions': [c('Bounce', 'TRIGGER')], 'canTransitionToSelf': True},
        {'from': '*', 'to': 'BarSwing', 'conditions': [c('Swing', 'TRIGGER')], 'canTransitionToSelf': True},
    ]

    def jumps_from(s, extra=()):
        for k, j in jump.items():
            if j != s:
                tr.append({'from': s, 'to': j, 'conditions': [c('IsJumping', 'TRUE'), c('JumpType', 'EQUALS', k)]
                           + list(extra)})

    def moves_from(s, extra=(), own=None):
        for k, m in move.items():
            if k != own:
                tr.append({'from': s, 'to': m, 'conditions': list(extra) + [c('MoveType', 'EQUALS', k)]})

    for s, v in loco_value.items():
        if s == 'Swing':
            continue
        jumps_from(s)
        moves_from(s, own=v)
    tr.append({'from': 'KneelDown', 'to': 'Crawl', 'conditions': [], 'hasExitTime': True, 'exitTime': 1})
    # Pole swing: reached by MoveType 9 or after a swing jump; left once "IsSwinging" clears.
    jumps_from('Swing')
    moves_from('Swing', [c('IsSwinging', 'FALSE')], own=9)
    for k, j in jump.items():
        jumps_from(j)
        if j == 'JumpSwing':
            tr.append({'from': j, 'to': 'Swing', 'conditions': [c('IsJumping', 'FALSE'), c('IsSwinging', 'TRUE')]})
        if j == 'JumpBar':
            tr.append({'from': j, 'to': 'BarHang', 'conditions': [c('IsJumping', 'FALSE'),
                                                                  c('IsSwinging', 'TRUE')]})
        moves_from(j, [c('IsJumping', 'FALSE')])
    # Bounce flip: back to the jump of the current kind when it ends, or straight to the landing move.
    moves_from('BounceFlip', [c('IsJumping', 'FALSE')])
    for k, j in jump.items():
        tr.append({'from': 'BounceFlip', 'to': j, 'conditions': [c('IsJumping', 'TRUE'), c('JumpType', 'EQUALS', k)],
                   'hasExitTime': True, 'exitTime': 1})
    # Bar: hang, swing (trigger "Swing"), fly off; back to moving once "IsSwinging" clears.
    tr.append({'from': 'BarSwing', 'to': 'BarRelease', 'conditions': [], 'hasExitTime': True, 'exitTime': 1})
    for s in ('BarHang', 'BarSwing', 'BarRelease'):
        jumps_from(s)
        moves_from(s, [c('IsSwinging', 'FALSE')])

    params = [{'name': 'MoveType', 'type': 'INT'}, {'name': 'JumpType', 'type': 'INT'},
              {'name': 'IsJumping', 'type': 'BOOL'}, {'name': 'IsSwinging', 'type': 'BOOL'},
              {'name': 'Bounce', 'type': 'TRIGGER'}, {'name': 'Swing', 'type': 'TRIGGER'}]
    write('Animation/HeelCharacter.json', {'type': 'Engine.AnimatorController', 'defaultState': 'Idle',
                                           'parameters': params, 'states': S, 'transitions': tr})


def skate_controller():
    T = 1.2
    stand = {'name': 'Stand', 'length': T, 'loop': True, 'pose': [
        {'path': 'Man', 'property': 'ROTATION', 'keys': [{'time': 0, 'value': [0, 0, 0]}]},
        {'path': 'Man/ArmL', 'property': 'ROTATION', 'keys': [
            {'time': 0, 'value': [0, 0, 150]}, {'time': T / 2, 'value': [0, 0, 120]}, {'time': T, 'value': [0, 0, 150]}]},
        {'path': 'Man/ArmR', 'property': 'ROTATION', 'keys': [{'time': 0, 'value': [0, 0, -20]}]}]}
    laying = {'name': 'Laying', 'length': 0.35, 'loop': False, 'pose': [
        {'path': 'Man', 'property': 'ROTATION', 'keys': [{'time': 0, 'value': [0, 0, 0]},
                                                         {'time': 0.35, 'value': [90, 0, 0]}]},
        {'path': 'Man/ArmL', 'property': 'ROTATION', 'keys': [{'time': 0, 'value': [0, 0, 150]},
                                                              {'time': 0.35, 'value': [0, 0, 175]}]},
        {'path': 'Man/ArmR', 'property': 'ROTATION', 'keys': [{'time': 0, 'value': [0, 0, -20]},
                                                              {'time': 0.35, 'value': [0, 0, -175]}]}]}
    write('Animation/HeelSkate.json', {
        'type': 'Engine.AnimatorController', 'defaultState': 'Stand',
        'parameters': [{'name': 'Laying', 'type': 'TRIGGER'}], 'states': [stand, laying],
        'transitions': [{'from': 'Stand', 'to': 'Laying', 'conditions': [{'parameter': 'Laying', 'mode': 'TRIGGER'}]}]})


def make_all():
    controller()
    skate_controller()
