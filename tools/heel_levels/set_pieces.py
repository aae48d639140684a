"""Course pieces shared by the runner levels (splits, beams, bounce pads, drawbridges, crawls, pole vaults,
bars, the skate rail, flights and wall walks), built on course.py: each returns a list of placed objects."""
from course import place, themed, ground, ground_themed


def water(z0, z1, y=0.0):
    """An open stretch of water from z0 to z1: the water art, and a dead zone under it for a fall."""
    return [place('DeadZone', 0, y - 2.5, (z0 + z1) / 2, scale=[1, 1, (z1 - z0) / 10.0]),
            {'template': 'Heel/Models/Track/Water', 'name': 'Water', 'position': [0, y, z0],
             'scale': [1, 1, (z1 - z0) / 10.0]}]


def tutorial_hand(id_, points, at=(0.9, 2.4, 2.0)):
    """A hint hand that rides ahead of the runner (put it among the character's children) and traces
    `points` (local to it) over and over while the level shows it."""
    pid = id_ + '_path'
    return place('TutorialHand', at[0], at[1], at[2], id_=id_, name='Hint_' + id_,
                 set_={'HandTutorialPath.pointsRoot': '#' + pid}) | {
        'children': [{'name': 'Path', 'id': pid,
                      'children': [{'name': 'P%d' % i, 'position': list(q)} for i, q in enumerate(points)]}]}


SWIPE_DOWN = [(0, 0.45, 0), (0, -0.45, 0)]
DRAG = [(-0.6, 0, 0), (0.6, 0, 0), (-0.6, 0, 0)]


def bridge(z, n, x=0.0):
    """A drawbridge over an 8-long water gap starting at z (leave the ground open from z to z + 8): the
    way in 3 before the hinge, the way out just past the far bank."""
    bid = 'bridge%d' % n
    link = {'Heel.BridgeTrigger.pole': '#' + bid}
    return [place('BridgeTrigger', x, 0, z - 3, set_=link),
            place('Bridge', x, 0, z, id_=bid, name='Bridge%d' % n)] + water(z, z + 8) + [
            place('BridgeTrigger', x, 0, z + 9, set_=dict(link, **{'Heel.BridgeTrigger.active': False}))]


def low_bars(zs, clear=1.5):
    """Bars too low to pass standing; she crawls under them. `clear` is the height under the roof: half a
    unit above the heels she will have there (the roof art is 1.1 high unscaled)."""
    return [place('LowBar', 0, 0, z, scale=[1, round(clear / 1.1, 3), 1]) for z in zs]


def pole_vault(z, n, x=0.0):
    """A vault over a 9-long water gap from z + 2 (leave the ground open there): the jump at z, the pole
    leaning back towards her, tipping forward with her at its tip, and the release over the far bank."""
    pid = 'pole%d' % n
    return [place('SwingTrigger', x, 0, z, set_={'Heel.SwingTrigger.pole': '#' + pid}),
            place('Pole', x, 0, z + 6.2, id_=pid, name='Pole%d' % n, rotation=[30, 0, 0], scale=[0.7, 0.7, 0.7])
            ] + water(z + 2, z + 11) + [
            place('SwingRelease', x, 0, z + 8.2, set_={'Heel.SwingTrigger.pole': '#' + pid})]


def bars(z, heights, step=12.5):
    """A jump at z onto a row of bars `step` apart over water; the last one lets her land and walk on.
    Returns the pieces and the z where the ground must be back."""
    out = [place('JumpTrigger', 0, 0, z, set_={'Heel.JumpTrigger.jumpType': 'HORIZONTAL_POLE_SWING',
                                                'Heel.JumpTrigger.jumpVelY': 7, 'Heel.JumpTrigger.jumpVelZ': 9})]
    bz = z + 6.5
    for i, h in enumerate(heights):
        kind = 'NORMAL' if i == len(heights) - 1 else 'HORIZONTAL_POLE_SWING'
        out.append(place('HorizontalBar', 0, h, bz, set_={'Heel.HorizontalPole.jumpType': kind}))
        bz += step
    end = bz - step + 10
    return out + water(z + 2, end), end


def skate_rail(z, n, length=20, height=1.2, x=0.0):
    """A jump onto the skater at z, a rail of `length` over water from z + 5, and the jump off its end.
    Returns the pieces and the z where the ground must be back."""
    sid = 'skate%d' % n
    out = [{'template': 'Heel/Models/Props/SkateBoard', 'name': 'Skater%d' % n, 'id': sid,
            'position': [x, 0, z + 0.8]},
           place('JumpOnManTrigger', x, 0, z, set_={'Heel.JumpOnManTrigger.skate': '#' + sid})]
    for k in range(int(length // 10)):
        out.append(place('SkateRail', x, height, z + 5 + 10 * k))
    rail_end = z + 5 + length
    out.append(place('JumpOnManTrigger', x, height, rail_end - 0.8,
                     set_={'Heel.JumpOnManTrigger.isTriggerIn': False, 'Heel.JumpOnManTrigger.jumpVelY': 5,
                           'Heel.JumpOnManTrigger.jumpVelZ': 8}))
    end = rail_end + 3
    return out + water(z + 2, end), end


def split_walls(z0, z1):
    """Walls with a pit between them, a split trigger at each end: she slides across in a split."""
    out = [place('SplitWalls', 0, 0, z) for z in range(z0 + 5, z1, 10)]
    return out + [place('SplitTrigger', 0, 0, z0 - 0.25),
                  place('SplitTrigger', 0, 0, z1 + 0.5, set_={'Heel.SplitTrigger.active': False})]


def beam(z0, z1, x=0.0):
    """A beam over a pit, with the triggers on and off it just before and after."""
    out = [place('Beam', x, 0, z) for z in range(z0 + 5, z1, 10)]
    return out + [place('BeamWalkTrigger', x, 0, z0 - 0.5),
                  place('BeamWalkTrigger', x, 0, z1 + 0.5, set_={'Heel.BeamWalkTrigger.active': False})]


def bounces(z_launch, pads):
    """A bounce launch, then one pad every 10 along z at the given x; the last pad lands her walking."""
    out = [place('JumpBounce', 0, 0, z_launch)]
    for i, x in enumerate(pads):
        last = i == len(pads) - 1
        out.append(place("Bouncer", x, 0, z_launch - 0.5 + 10 * (i + 1),
                         set_={'Heel.Bouncer.jumpType': 'NORMAL'} if last else None))
    return out


GRAVITY = 9.81
# The fly trigger's launch and the runner's launch hold (HeelCharacter: flyStartTime).
FLY_VY, FLY_VZ, FLY_HOLD = 9.0, 15.0, 0.6


def fly_height(t):
    """Height of the runner's feet t seconds into a flight."""
    if t < FLY_HOLD:
        return FLY_VY * t
    u = t - FLY_HOLD
    return FLY_VY * FLY_HOLD + FLY_VY * u - 0.5 * GRAVITY * u * u


def flight(z0, first_x, obstacle_x):
    """Gems along the flight from a fly trigger at z0, first on one side then the other, and a pair of
    floating bars on the second half where the runner is not."""
    out = []
    for t in (0.35, 0.6, 0.85, 1.1):
        out.append(place('Gem', first_x, fly_height(t) + 0.6, z0 + FLY_VZ * t))
    for t in (1.7, 1.95, 2.2, 2.45):
        out.append(place('Gem', -first_x, fly_height(t) + 0.6, z0 + FLY_VZ * t))
    for x in obstacle_x:
        out.append(place('Obstacle', x, fly_height(1.95) + 0.2, z0 + FLY_VZ * 1.95))
    return out


def lagoon(z0, z1, theme=None):
    """Water between two stretches of ground: a fall is fatal. Without a theme it wears the course art
    that the level's colour pack recolours."""
    o = place('DeadZone', 0, 0, (z0 + z1) / 2, scale=[1, 1, (z1 - z0) / 10.0])
    return themed(o, theme, {'Surface': 'Water'}) if theme else o


def wall_walk(z0, z1, theme, roll):
    """The rolling stretch: a floor that turns into the right-hand wall and a left wall that turns into
    the floor, in pieces of ten (in another theme's art, or with none in the course art)."""
    out = []
    g = ground_themed(z0, z1, theme) if theme else ground(z0, z1)
    g['position'][0] -= roll.px
    g['position'][1] -= roll.py
    out.append(g)
    z = z0
    while z < z1:
        wall = roll.unrolled('WallWalkWall', -3.0, 0, z, scale=[1, 1.25, 1])
        out.append(themed(wall, theme, {'Wall': 'Ground'}) if theme else wall)
        z += 10
    return out
