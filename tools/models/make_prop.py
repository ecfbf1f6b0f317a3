# Builds one track or scenery prop as glTF binary. Run by scripts/make-models.sh:
#   blender -b --python tools/models/make_prop.py -- NAME OUT.glb
#   blender -b --python tools/models/make_prop.py -- --list      (prints "prop: NAME" per prop)
#
# Every prop stands on y = 0 at its origin, in metres (the track's units), and is one named
# node "Prop". Props that line the road run along z (a barrier's rail, a banner's cloth) and
# face -x, the side a prop on the road's right shows the road; the level turns them.
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly  # noqa: E402

# At most this many triangles per prop.
TRIANGLE_BUDGET = 1200


def jittered(seed, amount):
    rng = random.Random(seed)

    def move(_, p):
        return (p[0] + rng.uniform(-amount, amount), p[1] + rng.uniform(-amount, amount) * 0.6,
                p[2] + rng.uniform(-amount, amount))
    return move


# ---- Track side ------------------------------------------------------------------------------

def barrier(p):
    """A crash barrier: a steel rail of two bands on posts, 4 long."""
    for z in (-1.8, 0.0, 1.8):
        p.box((0.1, 0.4, z), (0.12, 0.8, 0.12), "Steel")
    p.box((-0.02, 0.62, 0.0), (0.06, 0.14, 4.0), "Steel")
    p.box((-0.02, 0.42, 0.0), (0.06, 0.14, 4.0), "Steel")
    p.box((-0.05, 0.52, 0.0), (0.02, 0.06, 4.0), "Red")


def tyre_stack(p):
    """Three tyres on top of each other, one white among black."""
    for i, mat in enumerate(("Tyre", "White", "Tyre")):
        p.cylinder_y((0.0, i * 0.3, 0.0), 0.45, 0.3, 12, mat, cap_mat="Black", phase=i * 0.3)


def tyre_wall(p):
    """Two stacks of tyres side by side along the road, a wall for the outside of a turn."""
    for j, z in enumerate((-1.0, 0.0, 1.0)):
        for i in range(2):
            mat = "Red" if (i + j) % 2 else "Tyre"
            p.cylinder_y((0.0, i * 0.3, z), 0.45, 0.3, 10, mat, cap_mat="Black", phase=j * 0.2)


def gantry(p):
    """The start and finish gantry over a road of up to 14: two towers, a beam with a
    chequered banner on both faces, lights on top."""
    half = 7.5
    for x in (-half, half):
        p.box((x, 3.0, 0.0), (0.6, 6.0, 0.6), "Steel")
        p.box((x, 0.15, 0.0), (1.0, 0.3, 1.0), "Concrete")
    p.box((0.0, 5.6, 0.0), (2 * half + 0.6, 0.8, 0.5), "Steel")
    squares = 15
    for i in range(squares):
        for row in range(2):
            mat = "Black" if (i + row) % 2 else "White"
            x = -half + 0.3 + (i + 0.5) * (2 * half - 0.6) / squares
            for z in (0.26, -0.26):
                p.box((x, 5.4 + row * 0.4, z), ((2 * half - 0.6) / squares, 0.4, 0.02), mat)
    for x in (-4.5, -1.5, 1.5, 4.5):
        p.box((x, 6.15, 0.0), (0.5, 0.3, 0.3), "GlowLamp")


def grandstand(p):
    """Tiered seats with a crowd and a roof, 12 long along z, facing -x."""
    rng = random.Random(7)
    crowd = ("Red", "Blue", "Yellow", "White", "Skin", "Stripe", "Leaf")
    for row in range(4):
        x = row * 0.9
        p.box((x, 0.3 + row * 0.5, 0.0), (0.9, 0.6 + row * 1.0, 12.0), "Concrete")
        for k in range(10):
            z = -5.4 + k * 1.2 + rng.uniform(-0.15, 0.15)
            p.box((x - 0.1, 0.85 + row * 1.0 - row * 0.5 + 0.1, z), (0.35, 0.5, 0.4), rng.choice(crowd))
    for z in (-5.9, 5.9):
        p.box((3.2, 2.6, z), (0.2, 5.2, 0.2), "Steel")
        p.box((0.2, 2.0, z), (0.2, 4.0, 0.2), "Steel")
    p.box((1.6, 5.2, 0.0), (4.2, 0.15, 12.4), "Red")


def flag(p):
    """A pole with a flag."""
    p.cylinder_y((0.0, 0.0, 0.0), 0.06, 5.0, 6, "Steel")
    p.box((0.0, 4.45, 0.7), (0.03, 0.9, 1.4), "Red")
    p.box((0.0, 4.45, 0.7), (0.04, 0.25, 1.4), "White")


def banner(p):
    """A banner on two poles beside the road, 6 long."""
    for z in (-3.0, 3.0):
        p.cylinder_y((0.0, 0.0, z), 0.07, 2.6, 6, "Steel")
    p.box((0.0, 1.9, 0.0), (0.04, 1.0, 6.0), "Blue")
    for k in range(5):
        p.box((-0.03, 1.9, -2.4 + k * 1.2), (0.02, 0.5, 0.5), "Yellow" if k % 2 else "White")


def lamp_post(p):
    """A street lamp: a pole, an arm over the road (towards -x) and its lamp."""
    p.cylinder_y((0.0, 0.0, 0.0), 0.1, 6.0, 6, "Steel")
    p.box((-0.7, 5.9, 0.0), (1.5, 0.1, 0.12), "Steel")
    p.box((-1.35, 5.75, 0.0), (0.5, 0.2, 0.3), "Trim")
    p.box((-1.35, 5.63, 0.0), (0.4, 0.05, 0.22), "GlowLamp")


# ---- Nature -----------------------------------------------------------------------------------

def tree_pine(p):
    p.cylinder_y((0.0, 0.0, 0.0), 0.22, 1.4, 6, "Bark")
    for i, (r, y, h) in enumerate(((1.6, 1.0, 2.2), (1.25, 2.2, 2.0), (0.85, 3.3, 1.9))):
        p.cylinder_y((0.0, y, 0.0), r, h, 7, "LeafDark" if i % 2 else "Leaf", top_radius=0.0, phase=i * 0.4)


def tree_round(p):
    p.cylinder_y((0.0, 0.0, 0.0), 0.25, 2.0, 6, "Bark", top_radius=0.18)
    p.blob((0.0, 3.0, 0.0), (1.7, 1.5, 1.7), "Leaf", rings=4, segments=7, jitter=jittered(3, 0.18))
    p.blob((0.7, 2.4, 0.5), (0.9, 0.8, 0.9), "LeafLight", rings=3, segments=6, jitter=jittered(4, 0.1))


def tree_birch(p):
    p.cylinder_y((0.0, 0.0, 0.0), 0.14, 3.6, 6, "White", top_radius=0.1)
    for y in (0.8, 1.7, 2.6):
        p.box((0.0, y, 0.0), (0.3, 0.08, 0.3), "Black")
    p.blob((0.0, 4.0, 0.0), (1.0, 1.6, 1.0), "LeafLight", rings=4, segments=6, jitter=jittered(5, 0.12))


def palm(p):
    """A palm for the desert: a leaning trunk of segments and a crown of leaves."""
    for i in range(5):
        p.cylinder_y((i * 0.12, i * 0.9, 0.0), 0.22 - i * 0.02, 0.9, 6, "Wood", top_radius=0.2 - i * 0.02)
    top = (0.6, 4.5, 0.0)
    for k in range(6):
        a = 2 * math.pi * k / 6
        tip = (top[0] + 2.0 * math.cos(a), top[1] - 0.8, top[2] + 2.0 * math.sin(a))
        p.bar(top, tip, 0.35, "Leaf")


def rock(p):
    p.blob((0.0, 0.45, 0.0), (1.0, 0.7, 0.8), "Stone", rings=3, segments=6, jitter=jittered(11, 0.2))
    p.blob((0.8, 0.25, 0.5), (0.5, 0.4, 0.45), "StoneDark", rings=3, segments=5, jitter=jittered(12, 0.1))


def bush(p):
    p.blob((0.0, 0.5, 0.0), (0.9, 0.6, 0.8), "Leaf", rings=3, segments=6, jitter=jittered(21, 0.12))
    p.blob((0.6, 0.4, 0.3), (0.55, 0.45, 0.5), "LeafDark", rings=3, segments=6, jitter=jittered(22, 0.08))


def cactus(p):
    p.cylinder_y((0.0, 0.0, 0.0), 0.3, 3.0, 8, "Cactus", top_radius=0.26)
    p.blob((0.0, 3.0, 0.0), (0.26, 0.2, 0.26), "Cactus", rings=3, segments=8)
    for side, y, h in ((1, 1.2, 1.0), (-1, 1.7, 0.8)):
        p.box((side * 0.45, y, 0.0), (0.5, 0.3, 0.3), "Cactus")
        p.cylinder_y((side * 0.62, y, 0.0), 0.18, h, 6, "Cactus", top_radius=0.15)


def dune(p):
    """A long low sand dune, 14 by 8, steep on its lee side."""
    p.blob((0.0, 0.0, 0.0), (4.0, 1.6, 7.0), "Sand", rings=4, segments=8, jitter=jittered(31, 0.3))


def snowy_pine(p):
    """The pine the snow theme is dense with, so it is kept light: no cap that cannot be seen
    (the trunk's ends, the tops hidden under the snow, the undersides the snow rims close)."""
    p.cylinder_y((0.0, 0.0, 0.0), 0.22, 1.4, 6, "Bark", bottom=False, top_cap=False)
    for i, (r, y, h) in enumerate(((1.6, 1.0, 2.2), (1.25, 2.2, 2.0), (0.85, 3.3, 1.9))):
        p.cylinder_y((0.0, y, 0.0), r, h * 0.55, 7, "LeafDark", top_radius=r * 0.45, phase=i * 0.4,
                     bottom=False, top_cap=False)
        p.cylinder_y((0.0, y + h * 0.55, 0.0), r * 0.45, h * 0.45, 7, "Snow", top_radius=0.0, phase=i * 0.4,
                     bottom=False)
        p.cylinder_y((0.0, y - 0.02, 0.0), r + 0.05, 0.12, 7, "Snow", top_radius=r * 0.8, phase=i * 0.4,
                     top_cap=False)


def snow_bank(p):
    p.blob((0.0, 0.0, 0.0), (1.6, 0.9, 3.5), "Snow", rings=3, segments=7, jitter=jittered(41, 0.15))


# ---- Town -------------------------------------------------------------------------------------

def windows(p, x_face, y0, y1, z0, z1, rows, cols):
    for r in range(rows):
        for c in range(cols):
            y = y0 + (r + 0.5) * (y1 - y0) / rows
            z = z0 + (c + 0.5) * (z1 - z0) / cols
            p.box((x_face, y, z), (0.04, (y1 - y0) / rows * 0.55, (z1 - z0) / cols * 0.55), "Glass")


def house(p):
    """A two-storey house with a pitched roof, its front (-x) to the road."""
    p.box((0.0, 2.5, 0.0), (6.0, 5.0, 8.0), "Brick")
    p.shell()
    p.prism([(-4.3, 5.0), (4.3, 5.0), (0.0, 7.2)], -3.3, 3.3, "Roof")
    windows(p, -3.01, 0.6, 4.6, -3.6, 3.6, 2, 3)
    p.box((-3.02, 1.0, 0.0), (0.05, 2.0, 1.2), "Wood")
    p.box((1.5, 6.6, 2.0), (0.7, 1.6, 0.7), "Brick")


def shop(p):
    """A flat-roofed shop with a striped awning."""
    p.box((0.0, 2.0, 0.0), (7.0, 4.0, 10.0), "Concrete")
    p.box((0.0, 4.1, 0.0), (7.2, 0.2, 10.2), "Trim")
    p.box((-3.52, 1.2, 0.0), (0.05, 1.8, 8.0), "Glass")
    for k in range(8):
        p.box((-3.9, 2.6, -4.375 + k * 1.25), (0.8, 0.08, 1.25), "Red" if k % 2 else "White")
    p.box((-3.53, 3.3, 0.0), (0.05, 0.6, 5.0), "Yellow")


def tower(p):
    """An office tower for the skyline, 8 by 8, 24 tall."""
    p.box((0.0, 12.0, 0.0), (8.0, 24.0, 8.0), "Concrete")
    for x in (-4.01, 4.01):
        windows(p, x, 1.0, 23.0, -3.6, 3.6, 8, 3)
    p.box((0.0, 24.5, 0.0), (3.0, 1.0, 3.0), "Steel")


PROPS = {
    "barrier": barrier,
    "tyre_stack": tyre_stack,
    "tyre_wall": tyre_wall,
    "gantry": gantry,
    "grandstand": grandstand,
    "flag": flag,
    "banner": banner,
    "lamp_post": lamp_post,
    "tree_pine": tree_pine,
    "tree_round": tree_round,
    "tree_birch": tree_birch,
    "palm": palm,
    "rock": rock,
    "bush": bush,
    "cactus": cactus,
    "dune": dune,
    "snowy_pine": snowy_pine,
    "snow_bank": snow_bank,
    "house": house,
    "shop": shop,
    "tower": tower,
}


def main():
    args = lowpoly.script_args()
    if args == ["--list"]:
        for name in PROPS:
            print("prop: " + name)
        return
    if len(args) != 2 or args[0] not in PROPS:
        raise SystemExit("usage: blender -b --python make_prop.py -- NAME OUT.glb | --list; props: " + ", ".join(PROPS))
    name, out = args
    lowpoly.reset_scene()
    part = lowpoly.Part("Prop")
    PROPS[name](part)
    part.finish()
    lowpoly.export(out, TRIANGLE_BUDGET)


main()
