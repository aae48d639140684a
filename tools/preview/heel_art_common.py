"""Shared helpers of the runner-mode art generator: JSON writing, scene objects, mesh renderers, materials
and small hand-made meshes. The generated files under content/ are committed; run heel_art.py to remake them."""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..', 'content'))


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(dumps(data))
        f.write('\n')


def _num(v):
    if isinstance(v, float):
        r = round(v, 4)
        if r == int(r):
            return str(int(r))
        return repr(r)
    return json.dumps(v)


def dumps(v, indent=0):
    """Compact JSON: short lists and small objects on one line, so the files review as small diffs."""
    pad = '  ' * indent
    if isinstance(v, dict):
        flat = '{ ' + ', '.join(json.dumps(k) + ': ' + dumps(x, indent + 1) for k, x in v.items()) + ' }'
        if len(flat) + len(pad) <= 110 and '\n' not in flat:
            return flat if v else '{}'
        inner = (',\n').join(pad + '  ' + json.dumps(k) + ': ' + dumps(x, indent + 1) for k, x in v.items())
        return '{\n' + inner + '\n' + pad + '}'
    if isinstance(v, list):
        if all(not isinstance(x, (dict, list)) for x in v):
            flat = '[' + ', '.join(_num(x) for x in v) + ']'
            if len(flat) <= 100 or len(v) > 60:
                return flat
        flat = '[' + ', '.join(dumps(x, indent + 1) for x in v) + ']'
        if len(flat) + len(pad) <= 110 and '\n' not in flat:
            return flat
        inner = (',\n').join(pad + '  ' + dumps(x, indent + 1) for x in v)
        return '[\n' + inner + '\n' + pad + ']'
    return _num(v)


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, **extra):
    o = {'name': name}
    if pos is not None and any(abs(c) > 1e-9 for c in pos):
        o['position'] = [float(c) for c in pos]
    if rot is not None and any(abs(c) > 1e-9 for c in rot):
        o['rotation'] = [float(c) for c in rot]
    if scale is not None and any(abs(c - 1) > 1e-9 for c in scale):
        o['scale'] = [float(c) for c in scale]
    o.update(extra)
    if comps:
        o['components'] = comps
    if children:
        o['children'] = children
    return o


def mr(shape, mat, **kw):
    c = {'type': 'Engine.MeshRenderer', 'shape': shape}
    for k, v in kw.items():
        if isinstance(v, tuple):
            v = [float(x) for x in v]
        c[k] = v
    c['material'] = mat if mat.startswith('Materials/') else 'Materials/Heel/' + mat
    return c


def part(name, shape, mat, pos=None, rot=None, scale=None, children=None, **kw):
    """One scene object with one mesh renderer."""
    return obj(name, pos, rot, scale, [mr(shape, mat, **kw)], children)


def box(name, mat, size, pos=None, rot=None, **kw):
    return part(name, 'BOX', mat, pos, rot, size=tuple(size), **kw)


def rbox(name, mat, size, corner=0.05, pos=None, rot=None, scale=None, **kw):
    return part(name, 'ROUNDED_BOX', mat, pos, rot, scale, size=tuple(size), cornerRadius=corner, **kw)


def sphere(name, mat, radius, pos=None, scale=None, rot=None, seg=12, **kw):
    return part(name, 'SPHERE', mat, pos, rot, scale, radius=radius, segments=seg, **kw)


def capsule(name, mat, radius, height, pos=None, rot=None, scale=None, seg=12, **kw):
    return part(name, 'CAPSULE', mat, pos, rot, scale, radius=radius, height=height, segments=seg, **kw)


def cyl(name, mat, radius, height, pos=None, rot=None, scale=None, seg=16, **kw):
    return part(name, 'CYLINDER', mat, pos, rot, scale, radius=radius, height=height, segments=seg, **kw)


def cone(name, mat, radius, height, pos=None, rot=None, scale=None, seg=16, **kw):
    return part(name, 'CONE', mat, pos, rot, scale, radius=radius, height=height, segments=seg, **kw)


def meshpart(name, mesh, mat, pos=None, rot=None, scale=None, children=None):
    return part(name, 'FILE', mat, pos, rot, scale, children, meshFile='Meshes/Heel/' + mesh)


def material(rel, shader='LIT', colors=None, floats=None, blend=None, cull=None, fog=None, queue=None):
    m = {'type': 'Engine.Material', 'shader': shader, 'colors': colors or {}}
    if floats:
        m['floats'] = floats
    if blend:
        m['blend'] = blend
    if cull:
        m['cull'] = cull
    if fog is not None:
        m['receiveFog'] = fog
    if queue is not None:
        m['renderQueue'] = queue
    write('Materials/Heel/' + rel + '.json', m)
    return rel


def lit(rel, color, h='#FFFFFF', s='#FFFFFF', tint='#FFFFFF', alpha=None, **kw):
    colors = {'_Color': color if alpha is None else color + alpha, '_HColor': h, '_SColor': s, '_Tint': tint}
    if alpha is not None:
        kw.setdefault('blend', 'ALPHA')
    return material(rel, 'LIT', colors, **kw)


# ---- meshes -------------------------------------------------------------------------------------------

class MeshBuilder:
    def __init__(self):
        self.v, self.i, self.n = [], [], []

    def vert(self, p, n=None):
        self.v.append(p)
        if n is not None:
            self.n.append(n)
        return len(self.v) - 1

    def tri(self, a, b, c):
        self.i += [a, b, c]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def otri(self, a, b, c, hint):
        """Triangle turned so that its front (clockwise seen from the front, normal = (b-a) x (c-a))
        faces along `hint`."""
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        e1 = [pb[k] - pa[k] for k in range(3)]
        e2 = [pc[k] - pa[k] for k in range(3)]
        n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(n[k] * hint[k] for k in range(3)) < 0:
            b, c = c, b
        self.tri(a, b, c)

    def oface(self, pts, hint):
        ids = [self.vert(p) for p in pts]
        for k in range(1, len(ids) - 1):
            self.otri(ids[0], ids[k], ids[k + 1], hint)

    def face(self, pts):
        """Flat polygon (convex), points clockwise seen from the front; its own vertices."""
        ids = [self.vert(p) for p in pts]
        for k in range(1, len(ids) - 1):
            self.tri(ids[0], ids[k], ids[k + 1])

    def save(self, name):
        d = {'vertices': [round(c, 5) for p in self.v for c in p], 'indices': self.i}
        if self.n and len(self.n) == len(self.v):
            d['normals'] = [round(c, 4) for p in self.n for c in p]
        write('Meshes/Heel/' + name + '.json', d)


def prism(name, outline, y0, y1, scale_top=1.0, shift_top=(0, 0)):
    """Extrudes a star-shaped outline (x, z points in order around its centre) from y0 to y1, the top
    outline scaled and shifted; flat-shaded faces."""
    m = MeshBuilder()
    n = len(outline)
    top = [(x * scale_top + shift_top[0], y1, z * scale_top + shift_top[1]) for x, z in outline]
    bot = [(x, y0, z) for x, z in outline]
    cx = sum(p[0] for p in outline) / n
    cz = sum(p[1] for p in outline) / n
    ct = m.vert((cx * scale_top + shift_top[0], y1, cz * scale_top + shift_top[1]))
    tids = [m.vert(p) for p in top]
    for k in range(n):
        m.otri(ct, tids[(k + 1) % n], tids[k], (0, 1, 0))
    cb = m.vert((cx, y0, cz))
    bids = [m.vert(p) for p in bot]
    for k in range(n):
        m.otri(cb, bids[k], bids[(k + 1) % n], (0, -1, 0))
    for k in range(n):
        a, b = k, (k + 1) % n
        ex, ez = outline[b][0] - outline[a][0], outline[b][1] - outline[a][1]
        nx, nz = ez, -ex
        mx, mz = (outline[a][0] + outline[b][0]) / 2 - cx, (outline[a][1] + outline[b][1]) / 2 - cz
        if nx * mx + nz * mz < 0:
            nx, nz = -nx, -nz
        m.oface([bot[a], top[a], top[b], bot[b]], (nx, 0, nz))
    m.save(name)


def fix_winding(name):
    """Turns every triangle of a saved mesh so its normal points away from the mesh centre (for closed,
    roughly convex pieces), sparing hand-checking the clockwise rule."""
    path = os.path.join(ROOT, 'Meshes/Heel/' + name + '.json')
    d = json.load(open(path))
    v = d['vertices']
    pts = [v[k:k + 3] for k in range(0, len(v), 3)]
    c = [sum(p[a] for p in pts) / len(pts) for a in range(3)]
    idx = d['indices']
    for t in range(0, len(idx), 3):
        a, b, cc = (pts[idx[t]], pts[idx[t + 1]], pts[idx[t + 2]])
        e1 = [b[k] - a[k] for k in range(3)]
        e2 = [cc[k] - a[k] for k in range(3)]
        nrm = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        mid = [(a[k] + b[k] + cc[k]) / 3 - c[k] for k in range(3)]
        if sum(nrm[k] * mid[k] for k in range(3)) < 0:
            idx[t + 1], idx[t + 2] = idx[t + 2], idx[t + 1]
    d['indices'] = idx
    with open(path, 'w') as f:
        f.write(dumps(d) + '\n')


def torus(name, R, r, seg=32, sides=8, arc=360.0):
    """Ring in the xy plane around the z axis (the course runs through it); `arc` degrees of it, from the
    right side over the top when less than 360."""
    m = MeshBuilder()
    full = arc >= 359.9
    cols = seg if full else seg + 1
    for s in range(cols):
        a = math.radians(arc * s / seg) if not full else 2 * math.pi * s / seg
        ca, sa = math.cos(a), math.sin(a)
        for k in range(sides):
            b = 2 * math.pi * k / sides
            cb, sb = math.cos(b), math.sin(b)
            nx, ny, nz = ca * cb, sa * cb, sb
            m.vert(((R + r * cb) * ca, (R + r * cb) * sa, r * sb), (nx, ny, nz))
    for s in range(seg):
        s2 = (s + 1) % cols if full else s + 1
        for k in range(sides):
            k2 = (k + 1) % sides
            a, b, c, d = s * sides + k, s2 * sides + k, s2 * sides + k2, s * sides + k2
            m.quad(a, b, c, d)
    m.save(name)
