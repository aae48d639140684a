"""Preview scenes (content/Scenes/ArtPreview*.json) for tools/preview: models in a grid, a camera that
frames them, a sun and a pale backdrop."""
import math
from heel_art_common import write, obj

ASPECT = 720 / 1280


def scene(name, items, cols, dx, dy, look_height=1.0, pitch=12, extra=None, clear='#DDEBFF', margin=1.15,
          yaw=180, dist_scale=1.0):
    """items: list of (label, placed-object-dict); grid centred on x = 0, rows going down in y."""
    objs = []
    rows = (len(items) + cols - 1) // cols
    for i, (label, o) in enumerate(items):
        r, cidx = divmod(i, cols)
        n = min(cols, len(items) - r * cols)
        x = (cidx - (n - 1) / 2) * dx
        if abs(yaw - 180) < 90:
            x = -x  # seen from the front: the first item on the left
        y = -r * dy
        o = dict(o)
        p = o.get('position', [0, 0, 0])
        o['position'] = [x + p[0], y + p[1], p[2]]
        objs.append(o)
    width = (cols - 1) * dx + dx
    height = (rows - 1) * dy + look_height * 2
    vt = math.tan(math.radians(30))
    dist = max(width / 2 / (vt * ASPECT), height / 2 / vt) * margin * dist_scale
    cy = -(rows - 1) * dy / 2 + look_height
    a = math.radians(pitch)
    yr = math.radians(yaw)
    cam_pos = [-math.sin(yr) * dist * math.cos(a), cy + dist * math.sin(a), -math.cos(yr) * dist * math.cos(a)]
    objs.insert(0, {'name': 'Camera', 'position': [round(c, 3) for c in cam_pos], 'rotation': [pitch, yaw, 0],
                    'components': [{'type': 'Engine.SceneCamera', 'fieldOfView': 60, 'clearColor': clear,
                                    'farClip': 2000}]})
    objs.insert(1, {'name': 'Sun', 'rotation': [48, 150, 0], 'components': [{
        'type': 'Engine.SceneLight', 'color': '#FFFFFF', 'intensity': 0.9, 'ambientSky': '#C8CCE0',
        'ambientGround': '#A89C9C'}]})
    if extra:
        objs += extra
    write('Scenes/%s.json' % name, {'objects': objs})


def placed(path, **kw):
    d = {'template': path}
    d.update(kw)
    return d


def holder(name, child, comps):
    return {'name': name, 'components': comps, 'children': [child]}


def make_all():
    skins = [('Skin%02d' % k, placed('Heel/Models/Skins/Skin%02d' % k)) for k in range(1, 11)]
    scene('ArtPreviewSkins', skins, 5, 0.8, 2.0)
    dressed = []
    for k in range(1, 11):
        dressed.append(('Dressed%02d' % k, holder('Dressed%02d' % k, placed('Heel/Models/Skins/Skin%02d' % k), [{
            'type': 'Preview.PreviewDress', 'outfit': 'Heel/Models/Outfits/Outfit%02d' % k,
            'shoe': 'Heel/Models/Shoes/Shoe%02d' % k, 'heel': 'Heel/Models/Heels/Heel%02d' % k,
            'heelCount': 1 + k % 3}])))
    scene('ArtPreviewDressed', dressed, 5, 0.8, 2.6, look_height=1.3)
    heels = []
    for k in range(1, 11):
        kids = [placed('Heel/Models/Shoes/Shoe%02d' % k, position=[0, 0.75, 0])]
        kids += [placed('Heel/Models/Heels/Heel%02d' % k, position=[0, 0.75 - 0.25 * i, 0]) for i in range(3)]
        heels.append(('Heel%02d' % k, {'name': 'Stack%02d' % k, 'rotation': [0, 35, 0], 'children': kids}))
    scene('ArtPreviewHeels', heels, 5, 0.4, 1.1, look_height=0.45, pitch=15)
    poses = [('Idle', 0, 0, False, False, None, 0.5), ('Walk', 1, 0, False, False, None, 0.17),
             ('Split', 2, 0, False, False, None, 0.2), ('BeamWalk', 3, 0, False, False, None, 0.2),
             ('Kneel', 4, 0, False, False, None, 0.5), ('Skate', 5, 0, False, False, None, 0.2),
             ('Crawl', 6, 0, False, False, None, 0.6), ('Twerk', 7, 0, False, False, None, 0.1),
             ('Stomp', 8, 0, False, False, None, 0.25), ('Swing', 9, 0, False, False, None, 0.3),
             ('Fly', 10, 0, False, False, None, 0.2), ('Jump', 1, 0, True, True, None, 0.4),
             ('JumpBounce', 1, 1, True, True, None, 0.4), ('JumpSplit', 1, 2, True, True, None, 0.4),
             ('JumpSwing', 1, 3, True, True, None, 0.4), ('JumpWallWalk', 1, 4, True, True, None, 0.3),
             ('JumpBar', 1, 5, True, True, None, 0.4), ('BounceFlip', 1, 1, True, True, 'Bounce', 0.2),
             ('BarSwing', 1, 5, False, True, 'Swing', 0.2), ('Dance', 1, 0, False, False, 'Dance', 0.3)]
    items = []
    for i, (name, mt, jt, isj, iss, trig, t) in enumerate(poses):
        k = i % 10 + 1
        comp = {'type': 'Preview.PreviewPose', 'moveType': mt, 'jumpType': jt, 'isJumping': isj,
                'isSwinging': iss, 'time': t}
        if trig in ('Bounce', 'Swing'):
            comp['trigger'] = trig
        elif trig:
            comp['state'] = trig
        dress = {'type': 'Preview.PreviewDress', 'outfit': 'Heel/Models/Outfits/Outfit%02d' % k,
                 'shoe': 'Heel/Models/Shoes/Shoe%02d' % k, 'heel': 'Heel/Models/Heels/Heel%02d' % k, 'heelCount': 1}
        items.append((name, holder(name, placed('Heel/Models/Skins/Skin%02d' % k), [dress, comp])))
    scene('ArtPreviewPoses1', items[:10], 5, 1.1, 2.4, look_height=1.2)
    scene('ArtPreviewPoses2', items[10:], 5, 1.1, 2.4, look_height=1.2)
    side = [(n, dict(o, rotation=[0, 90, 0])) for n, o in items]
    scene('ArtPreviewPosesSide1', side[:10], 5, 1.3, 2.4, look_height=1.2)
    scene('ArtPreviewPosesSide2', side[10:], 5, 1.3, 2.4, look_height=1.2)
    try:
        import heel_art_props
        heel_art_props.make_previews(scene, placed)
    except ImportError:
        pass
