# Building blocks shared by the model scripts: flat-shaded low-poly parts in the game's axes
# (x right, y up, z forward, metres), one named object per part, materials from a palette,
# and the glTF binary export.
#
# The game's axes are converted to Blender's (x right, y back, z up) where vertices are made,
# so the scripts never think in Blender's axes; the glTF exporter turns them back (+Y up).
import math
import sys

import bmesh
import bpy

# Named colours of every model. A part's faces take one of these by name; "Paint" is the
# body colour the game chooses per car (the model carries white there and the game tints it),
# and the "Glow..." colours are lights, which the game draws unlit so they shine at night.
PALETTE = {
    "Paint": (1.0, 1.0, 1.0),
    "Glass": (0.16, 0.22, 0.30),
    "Tyre": (0.09, 0.09, 0.10),
    "Rim": (0.80, 0.82, 0.86),
    "Hub": (0.30, 0.31, 0.34),
    "Trim": (0.14, 0.14, 0.16),
    "Chrome": (0.86, 0.87, 0.9),
    "GlowHeadLight": (1.0, 0.96, 0.78),
    "GlowTailLight": (0.85, 0.08, 0.08),
    "Indicator": (1.0, 0.55, 0.1),
    "Interior": (0.22, 0.2, 0.2),
    "Stripe": (0.97, 0.97, 0.97),
    "Black": (0.05, 0.05, 0.06),
    "Wood": (0.45, 0.3, 0.18),
    "Bark": (0.38, 0.25, 0.15),
    "Leaf": (0.22, 0.55, 0.24),
    "LeafDark": (0.13, 0.40, 0.2),
    "LeafLight": (0.45, 0.68, 0.28),
    "Stone": (0.52, 0.51, 0.49),
    "StoneDark": (0.40, 0.39, 0.38),
    "Sand": (0.86, 0.74, 0.5),
    "Cactus": (0.30, 0.55, 0.3),
    "Snow": (0.95, 0.97, 1.0),
    "Red": (0.85, 0.12, 0.1),
    "White": (0.95, 0.95, 0.95),
    "Yellow": (0.98, 0.78, 0.12),
    "Blue": (0.16, 0.36, 0.85),
    "Steel": (0.62, 0.64, 0.68),
    "Concrete": (0.72, 0.71, 0.68),
    "Brick": (0.66, 0.33, 0.24),
    "Roof": (0.35, 0.22, 0.2),
    "GlowLamp": (1.0, 0.92, 0.6),
    "Skin": (0.93, 0.74, 0.58),
}


def script_args():
    """The arguments after `--` on Blender's command line."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def material(name):
    found = bpy.data.materials.get(name)
    if found:
        return found
    r, g, b = PALETTE[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = (r, g, b, 1.0)
    bsdf.inputs["Roughness"].default_value = 0.8
    mat.diffuse_color = (r, g, b, 1.0)
    return mat


def to_blender(p):
    x, y, z = p
    return (x, -z, y)


class Part:
    """One named object under construction: faces are added with a material each."""

    def __init__(self, name, origin=(0.0, 0.0, 0.0)):
        self.name = name
        self.origin = origin
        self.bm = bmesh.new()
        self.materials = []
        self._shell = {}  # the vertices of the solid being made, by position

    def shell(self):
        """Starts a new solid: its faces share vertices with each other, never with another's."""
        self._shell = {}
        return self

    def _vert(self, p):
        key = tuple(round(c, 5) for c in p)
        v = self._shell.get(key)
        if v is None:
            v = self._shell[key] = self.bm.verts.new(to_blender(p))
        return v

    def _slot(self, mat_name):
        if mat_name not in self.materials:
            self.materials.append(mat_name)
        return self.materials.index(mat_name)

    def face(self, points, mat_name):
        """A polygon through points (game axes, relative to the part's origin), front face
        counter-clockwise seen from outside."""
        verts = [self._vert(p) for p in points]
        f = self.bm.faces.new(verts)
        f.material_index = self._slot(mat_name)
        return f

    def slab(self, points, thickness, mat_name):
        """A flat plate through a planar polygon (points counter-clockwise seen from its front),
        thickness deep behind it: a window laid on a body, a bar that runs at a slant."""
        self.shell()
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        back = [tuple(p[i] - n[i] / length * thickness for i in range(3)) for p in points]
        self.face(list(points), mat_name)
        self.face(list(reversed(back)), mat_name)
        k = len(points)
        for i in range(k):
            j = (i + 1) % k
            self.face([back[i], back[j], points[j], points[i]], mat_name)

    def bar(self, start, end, size, mat_name):
        """A square bar of the given thickness from start to end (at any slant)."""
        d = [end[i] - start[i] for i in range(3)]
        length = math.sqrt(sum(x * x for x in d)) or 1.0
        d = [x / length for x in d]
        # Two directions across the bar.
        ref = (0.0, 1.0, 0.0) if abs(d[1]) < 0.9 else (1.0, 0.0, 0.0)
        a = [d[1] * ref[2] - d[2] * ref[1], d[2] * ref[0] - d[0] * ref[2], d[0] * ref[1] - d[1] * ref[0]]
        al = math.sqrt(sum(x * x for x in a))
        a = [x / al * size / 2 for x in a]
        b = [d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2], d[0] * a[1] - d[1] * a[0]]
        corners = [(1, 1), (-1, 1), (-1, -1), (1, -1)]
        ring0 = [tuple(start[i] + sa * a[i] + sb * b[i] for i in range(3)) for sa, sb in corners]
        ring1 = [tuple(end[i] + sa * a[i] + sb * b[i] for i in range(3)) for sa, sb in corners]
        self.shell()
        self.face(ring0, mat_name)
        self.face(list(reversed(ring1)), mat_name)
        for i in range(4):
            j = (i + 1) % 4
            self.face([ring0[i], ring0[j], ring1[j], ring1[i]], mat_name)

    def inset(self, face, thickness, frame_mat):
        """Insets a face: the border ring takes frame_mat, the face keeps its own material (a
        window in its frame)."""
        result = bmesh.ops.inset_individual(self.bm, faces=[face], thickness=thickness, use_even_offset=True)
        slot = self._slot(frame_mat)
        for ring in result["faces"]:
            ring.material_index = slot
        return face

    def prism(self, outline, x0, x1, mat_name, side_mats=None):
        """A profile in the side view (points (z, y), counter-clockwise seen from +x) swept
        across from x0 to x1. side_mats, if given, names a material per outline edge. Returns
        the two end faces (+x, -x) and the faces swept by each edge."""
        self.shell()
        n = len(outline)
        left = [(x0, y, z) for z, y in outline]
        right = [(x1, y, z) for z, y in outline]
        # Seen from +x, counter-clockwise in (z, y) is clockwise for the +x face's normal
        # convention here; the right face uses the outline as given, the left one reversed.
        caps = [self.face(list(reversed(right)), mat_name), self.face(left, mat_name)]
        faces = []
        for i in range(n):
            j = (i + 1) % n
            quad = [left[i], left[j], right[j], right[i]]
            mat = side_mats[i] if side_mats else mat_name
            faces.append(self.face(list(reversed(quad)), mat))
        return caps, faces

    def box(self, center, size, mat_name, mats=None):
        """An axis-aligned box; mats may name a material per face: +x, -x, +y, -y, +z, -z."""
        self.shell()
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        m = mats or {}

        def c(sx, sy, sz):
            return (cx + sx * hx, cy + sy * hy, cz + sz * hz)

        self.face([c(1, -1, -1), c(1, 1, -1), c(1, 1, 1), c(1, -1, 1)], m.get("+x", mat_name))
        self.face([c(-1, -1, 1), c(-1, 1, 1), c(-1, 1, -1), c(-1, -1, -1)], m.get("-x", mat_name))
        self.face([c(-1, 1, -1), c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1)], m.get("+y", mat_name))
        self.face([c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1)], m.get("-y", mat_name))
        self.face([c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1)], m.get("+z", mat_name))
        self.face([c(1, -1, -1), c(-1, -1, -1), c(-1, 1, -1), c(1, 1, -1)], m.get("-z", mat_name))

    def cylinder_x(self, center, radius, x_half, segments, mat_name, cap_mat=None, phase=0.0):
        """A cylinder along x (a wheel, a log on its side)."""
        self.shell()
        cx, cy, cz = center
        ring = [(math.cos(phase + 2 * math.pi * i / segments), math.sin(phase + 2 * math.pi * i / segments))
                for i in range(segments)]
        left = [(cx - x_half, cy + radius * s, cz + radius * c) for c, s in ring]
        right = [(cx + x_half, cy + radius * s, cz + radius * c) for c, s in ring]
        cap = cap_mat or mat_name
        self.face(right, cap)
        self.face(list(reversed(left)), cap)
        for i in range(segments):
            j = (i + 1) % segments
            self.face([left[i], left[j], right[j], right[i]], mat_name)

    def cylinder_z(self, center, radius, z_half, segments, mat_name):
        """A cylinder along z (a spare wheel on a tailgate, a pipe along the road)."""
        self.shell()
        cx, cy, cz = center
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments)) for i in range(segments)]
        back = [(cx + radius * c, cy + radius * s, cz - z_half) for c, s in ring]
        front = [(cx + radius * c, cy + radius * s, cz + z_half) for c, s in ring]
        self.face(front, mat_name)
        self.face(list(reversed(back)), mat_name)
        for i in range(segments):
            j = (i + 1) % segments
            self.face([back[i], back[j], front[j], front[i]], mat_name)

    def cylinder_y(self, base, radius, height, segments, mat_name, top_radius=None, cap_mat=None, phase=0.0,
                   bottom=True, top_cap=True):
        """An upright cylinder or frustum from base (its bottom centre) up by height; a top
        radius of 0 makes a cone. bottom / top_cap False leave out a cap that nothing can
        see (one on the ground, or inside another part), which saves its triangles."""
        self.shell()
        bx, by, bz = base
        top = radius if top_radius is None else top_radius
        ring = [(math.cos(phase + 2 * math.pi * i / segments), math.sin(phase + 2 * math.pi * i / segments))
                for i in range(segments)]
        low = [(bx + radius * c, by, bz + radius * s) for c, s in ring]
        cap = cap_mat or mat_name
        if bottom:
            self.face(low, cap)
        if top <= 1e-6:
            apex = (bx, by + height, bz)
            for i in range(segments):
                j = (i + 1) % segments
                self.face([low[j], low[i], apex], mat_name)
            return
        high = [(bx + top * c, by + height, bz + top * s) for c, s in ring]
        if top_cap:
            self.face(list(reversed(high)), cap)
        for i in range(segments):
            j = (i + 1) % segments
            self.face([low[j], low[i], high[i], high[j]], mat_name)

    def blob(self, center, radii, mat_name, rings=3, segments=6, jitter=None):
        """A faceted ellipsoid (crowns, rocks, bushes); jitter(i, p) may move each vertex."""
        self.shell()
        cx, cy, cz = center
        rx, ry, rz = radii
        rows = []
        for r in range(1, rings):
            theta = math.pi * r / rings
            row = []
            for s in range(segments):
                phi = 2 * math.pi * s / segments + (0.5 * (r % 2)) * (2 * math.pi / segments)
                p = (cx + rx * math.sin(theta) * math.cos(phi), cy + ry * math.cos(theta),
                     cz + rz * math.sin(theta) * math.sin(phi))
                row.append(p)
            rows.append(row)
        top = (cx, cy + ry, cz)
        bottom = (cx, cy - ry, cz)
        if jitter:
            rows = [[jitter(r * segments + s, p) for s, p in enumerate(row)] for r, row in enumerate(rows)]
        for s in range(segments):
            t = (s + 1) % segments
            self.face([rows[0][t], rows[0][s], top], mat_name)
            self.face([rows[-1][s], rows[-1][t], bottom], mat_name)
        for r in range(len(rows) - 1):
            a, b = rows[r], rows[r + 1]
            for s in range(segments):
                t = (s + 1) % segments
                if r % 2 == 0:
                    self.face([a[s], a[t], b[t]], mat_name)
                    self.face([a[s], b[t], b[s]], mat_name)
                else:
                    self.face([a[s], a[t], b[s]], mat_name)
                    self.face([a[t], b[t], b[s]], mat_name)

    def finish(self, parent=None):
        """Makes the Blender object (flat shaded) and returns it."""
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        mesh = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for name in self.materials:
            mesh.materials.append(material(name))
        for poly in mesh.polygons:
            poly.use_smooth = False
        obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        obj.location = to_blender(self.origin)
        if parent is not None:
            obj.parent = parent
        return obj


def empty(name, origin=(0.0, 0.0, 0.0), parent=None):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = to_blender(origin)
    if parent is not None:
        obj.parent = parent
    return obj


def triangle_count():
    total = 0
    for obj in bpy.context.scene.objects:
        if obj.type == "MESH":
            total += sum(len(p.vertices) - 2 for p in obj.data.polygons)
    return total


def export(path, budget):
    """Writes the scene as glTF binary, refusing a model over its triangle budget."""
    tris = triangle_count()
    if tris > budget:
        raise SystemExit(f"{path}: {tris} triangles, over the budget of {budget}")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=True,
                              export_texcoords=False, export_normals=False, export_materials="EXPORT",
                              export_colors=False, export_cameras=False, export_lights=False,
                              export_extras=False, export_animations=False)
    print(f"wrote {path}: {tris} triangles (budget {budget})")
