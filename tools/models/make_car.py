# Builds one car as glTF binary. Run by scripts/make-models.sh:
#   blender -b --python tools/models/make_car.py -- STYLE OUT.glb
#
# Every car stands on y = 0 facing +z, about 2.2 long and 1.1 wide (the size of the car's
# collider in the game), and is made of five named nodes: "Body" (everything that does not
# turn) and the wheels "WheelFL", "WheelFR", "WheelRL", "WheelRR", each with its origin at
# the wheel's centre so the game can spin it about its x axis. The body's "Paint" faces are
# white: the game paints them in the car's colour.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly  # noqa: E402

# At most this many triangles per car (body and wheels together).
TRIANGLE_BUDGET = 1500


class Car:
    """The measures a style sets; the builders below read them."""

    def __init__(self, length, width, wheel_radius, wheel_width=0.2, clearance=None, axle_front=None,
                 axle_rear=None, track=None):
        self.length = length
        self.width = width
        self.wheel_radius = wheel_radius
        self.wheel_width = wheel_width
        self.clearance = clearance if clearance is not None else wheel_radius * 0.75
        self.axle_front = axle_front if axle_front is not None else length * 0.32
        self.axle_rear = axle_rear if axle_rear is not None else -length * 0.32
        # Half the distance between the wheels' centres across the car.
        self.track = track if track is not None else width / 2 - wheel_width / 2 + 0.02


def body_outline(car, top_line, arches=True):
    """The side view of the lower body: the top line (z, y) from the nose to the tail, and a
    bottom at the ground clearance that rises over each wheel."""
    r = car.wheel_radius
    c = car.clearance
    half = car.length / 2
    bottom = [(-half, c)]
    if arches:
        for axle in (car.axle_rear, car.axle_front):
            a = r * 1.25
            arch = 2 * r + 0.05
            bottom += [(axle - a, c), (axle - a * 0.65, arch), (axle + a * 0.65, arch), (axle + a, c)]
    bottom.append((half, c))
    # Counter-clockwise seen from +x (z to the right, y up): along the bottom to the nose,
    # then back along the top to the tail.
    return bottom + list(top_line)


def add_body(part, car, top_line, arches=True):
    half = car.width / 2
    part.prism(body_outline(car, top_line, arches), -half, half, "Paint")


def add_cabin(part, outline, width, pillar=True, frame=0.05):
    """The glasshouse: a profile swept across, its sides and its front and back faces
    windows in a painted frame, the roof painted. outline runs (z, y) from the foot of the
    windscreen over the roof to the foot of the rear window; the last edge (back to the
    windscreen's foot) lies on the body and is not seen."""
    n = len(outline)
    mats = ["Glass"] + ["Paint"] * (n - 3) + ["Glass", "Paint"]
    caps, sides = part.prism(outline, -width / 2, width / 2, "Glass", side_mats=mats)
    for face in caps:
        part.inset(face, frame, "Paint")
    part.inset(sides[0], frame, "Paint")
    part.inset(sides[n - 2], frame, "Paint")
    if pillar:
        # The pillar between the front and rear side windows.
        zs = [p[0] for p in outline]
        ys = [p[1] for p in outline]
        mid = (max(zs) + min(zs)) / 2 - 0.05
        part.box((0.0, (min(ys) + max(ys)) / 2, mid), (width + 0.02, max(ys) - min(ys) - 0.02, 0.07), "Paint")


def add_lights(part, car, front_z, front_y, rear_z, rear_y, spread=0.32, size=(0.2, 0.09)):
    for x in (-spread, spread):
        part.box((x, front_y, front_z), (size[0], size[1], 0.04), "GlowHeadLight")
        part.box((x, rear_y, rear_z), (size[0], size[1], 0.04), "GlowTailLight")


def add_bumpers(part, car, height=0.14, y=None, mat="Trim", overhang=0.04):
    y = y if y is not None else car.clearance + 0.06
    half = car.length / 2
    for z in (half, -half):
        part.box((0.0, y, z), (car.width + 0.04, height, 0.12 + overhang), mat)


def add_grille(part, car, z, y, width=0.45, height=0.12):
    part.box((0.0, y, z), (width, height, 0.04), "Trim")


def add_spoiler(part, car, z, y, width=None, stand=0.14, depth=0.22):
    width = width or car.width * 0.95
    part.box((0.0, y + stand, z), (width, 0.05, depth), "Trim")
    for x in (-width * 0.32, width * 0.32):
        part.box((x, y + stand / 2, z), (0.05, stand, 0.1), "Trim")


def add_roof_rack(part, z0, z1, y, width):
    for x in (-width / 2, width / 2):
        part.box((x, y + 0.06, (z0 + z1) / 2), (0.05, 0.05, z1 - z0), "Trim")
    for z in (z0 + 0.05, (z0 + z1) / 2, z1 - 0.05):
        part.box((0.0, y + 0.06, z), (width, 0.04, 0.05), "Trim")
        for x in (-width / 2, width / 2):
            part.box((x, y + 0.02, z), (0.04, 0.06, 0.04), "Trim")


def make_wheel(name, car, x, z, big_hub=False):
    r = car.wheel_radius
    w = car.wheel_width
    out = 1.0 if x > 0 else -1.0
    wheel = lowpoly.Part(name, origin=(x, r, z))
    wheel.cylinder_x((0.0, 0.0, 0.0), r, w / 2, 12, "Tyre")
    # The rim stands a little out of the tyre on the outer side, with spokes that show it turn.
    rim_r = r * (0.7 if big_hub else 0.6)
    wheel.cylinder_x((out * (w / 2 + 0.005), 0.0, 0.0), rim_r, 0.012, 10, "Rim")
    wheel.cylinder_x((out * (w / 2 + 0.02), 0.0, 0.0), rim_r * 0.3, 0.012, 6, "Hub")
    for angle in (0.0, math.pi / 3, 2 * math.pi / 3):
        c, s = math.cos(angle), math.sin(angle)
        wheel.face([(out * (w / 2 + 0.02), s * rim_r * 0.92 + c * 0.03, c * rim_r * 0.92 - s * 0.03),
                    (out * (w / 2 + 0.02), s * rim_r * 0.92 - c * 0.03, c * rim_r * 0.92 + s * 0.03),
                    (out * (w / 2 + 0.02), -s * rim_r * 0.92 - c * 0.03, -c * rim_r * 0.92 + s * 0.03),
                    (out * (w / 2 + 0.02), -s * rim_r * 0.92 + c * 0.03, -c * rim_r * 0.92 - s * 0.03)],
                   "Hub")
    return wheel.finish()


def add_wheels(car, big_hub=False):
    for name, x, z in (("WheelFL", -car.track, car.axle_front), ("WheelFR", car.track, car.axle_front),
                       ("WheelRL", -car.track, car.axle_rear), ("WheelRR", car.track, car.axle_rear)):
        make_wheel(name, car, x, z, big_hub)


# ---- The styles ------------------------------------------------------------------------------

def hatchback(body):
    car = Car(2.1, 1.06, 0.24)
    add_body(body, car, [(1.05, 0.48), (0.98, 0.62), (0.5, 0.7), (-0.96, 0.74), (-1.05, 0.66)])
    add_cabin(body, [(0.5, 0.7), (0.05, 1.1), (-0.8, 1.12), (-0.98, 0.74)], car.width * 0.86)
    add_spoiler(body, car, -0.86, 1.06, width=car.width * 0.8, stand=0.04, depth=0.16)
    add_lights(body, car, 1.05, 0.56, -1.05, 0.62, spread=0.34)
    add_grille(body, car, 1.06, 0.42)
    add_bumpers(body, car)
    return car


def sports(body):
    car = Car(2.3, 1.12, 0.24, clearance=0.14, axle_front=0.78, axle_rear=-0.72)
    add_body(body, car, [(1.15, 0.36), (1.05, 0.46), (0.35, 0.6), (-1.0, 0.66), (-1.15, 0.6)])
    add_cabin(body, [(0.4, 0.6), (-0.1, 0.92), (-0.55, 0.92), (-0.95, 0.66)], car.width * 0.8, pillar=False)
    add_spoiler(body, car, -1.02, 0.66, stand=0.2, depth=0.26)
    add_lights(body, car, 1.12, 0.44, -1.15, 0.54, spread=0.38, size=(0.24, 0.06))
    add_grille(body, car, 1.16, 0.28, width=0.6, height=0.08)
    add_bumpers(body, car, height=0.1, y=0.2)
    return car


def muscle(body):
    car = Car(2.36, 1.14, 0.27, axle_front=0.76, axle_rear=-0.74)
    add_body(body, car, [(1.18, 0.5), (1.14, 0.74), (0.3, 0.78), (-1.14, 0.78), (-1.18, 0.58)])
    add_cabin(body, [(0.26, 0.78), (-0.12, 1.12), (-0.6, 1.12), (-0.9, 0.78)], car.width * 0.84)
    # Racing stripes over the bonnet, the roof and the boot; a scoop on the bonnet.
    for x in (-0.12, 0.12):
        body.box((x, 0.785, 0.72), (0.12, 0.012, 0.88), "Stripe")
        body.box((x, 1.125, -0.36), (0.12, 0.012, 0.5), "Stripe")
        body.box((x, 0.785, -1.02), (0.12, 0.012, 0.24), "Stripe")
    body.box((0.0, 0.83, 0.62), (0.32, 0.08, 0.36), "Trim")
    add_spoiler(body, car, -1.1, 0.78, width=car.width * 0.9, stand=0.05, depth=0.14)
    add_lights(body, car, 1.18, 0.62, -1.18, 0.66, spread=0.36, size=(0.16, 0.12))
    add_grille(body, car, 1.19, 0.62, width=0.5, height=0.14)
    add_bumpers(body, car, mat="Chrome", height=0.1, y=0.44)
    return car


def pickup(body):
    car = Car(2.44, 1.14, 0.3, clearance=0.3, axle_front=0.78, axle_rear=-0.76)
    add_body(body, car, [(1.22, 0.6), (1.16, 0.86), (0.4, 0.9), (-1.22, 0.9), (-1.22, 0.6)])
    add_cabin(body, [(0.38, 0.9), (0.12, 1.34), (-0.36, 1.34), (-0.4, 0.9)], car.width * 0.9, pillar=False)
    # The load bed behind the cab: its floor and walls; a roll bar over it.
    half = car.width / 2
    body.box((0.0, 0.905, -0.82), (car.width - 0.12, 0.01, 0.74), "Interior")
    for x in (-half + 0.03, half - 0.03):
        body.box((x, 1.0, -0.81), (0.06, 0.2, 0.82), "Paint")
    body.box((0.0, 1.0, -1.2), (car.width, 0.2, 0.06), "Paint")
    for x in (-half + 0.1, half - 0.1):
        body.box((x, 1.18, -0.46), (0.05, 0.56, 0.05), "Chrome")
    body.box((0.0, 1.44, -0.46), (car.width - 0.15, 0.05, 0.05), "Chrome")
    add_lights(body, car, 1.22, 0.76, -1.23, 0.8, spread=0.38, size=(0.2, 0.12))
    add_grille(body, car, 1.23, 0.66, width=0.56, height=0.16)
    add_bumpers(body, car, mat="Chrome", height=0.12, y=0.52)
    return car


def van(body):
    car = Car(2.4, 1.16, 0.26, clearance=0.24, axle_front=0.8, axle_rear=-0.74)
    # One tall box with a sloping nose; windows laid on it: the windscreen, the cab's side
    # windows and a strip along the load space.
    add_body(body, car, [(1.2, 0.5), (1.18, 0.82), (0.92, 0.88), (0.55, 1.58), (-1.2, 1.58), (-1.2, 0.5)])
    half = car.width / 2 + 0.005
    # On the sloping nose, a hair in front of it.
    body.slab([(-half + 0.06, 0.955, 0.892), (half - 0.06, 0.955, 0.892), (half - 0.06, 1.505, 0.601),
               (-half + 0.06, 1.505, 0.601)], 0.02, "Glass")
    for x, sign in ((half, 1), (-half, -1)):
        cab = [(x, 0.98, 0.74), (x, 0.98, 0.28), (x, 1.48, 0.28), (x, 1.48, 0.54)]
        strip = [(x, 1.18, 0.16), (x, 1.18, -1.0), (x, 1.46, -1.0), (x, 1.46, 0.16)]
        for window in (cab, strip):
            body.slab(window if sign > 0 else list(reversed(window)), 0.02, "Glass")
        body.box((x, 0.92, -0.3), (0.01, 0.03, 0.9), "Trim")  # the sliding door's rail
    body.slab([(half - 0.1, 1.0, -1.205), (-half + 0.1, 1.0, -1.205), (-half + 0.1, 1.45, -1.205),
               (half - 0.1, 1.45, -1.205)], 0.02, "Glass")
    add_roof_rack(body, -1.05, 0.45, 1.58, car.width * 0.8)
    add_lights(body, car, 1.2, 0.72, -1.21, 0.76, spread=0.4, size=(0.16, 0.12))
    add_grille(body, car, 1.21, 0.62, width=0.5, height=0.14)
    add_bumpers(body, car, height=0.14, y=0.42)
    return car


def buggy(body):
    car = Car(2.0, 0.86, 0.33, wheel_width=0.26, clearance=0.34, axle_front=0.72, axle_rear=-0.66, track=0.62)
    add_body(body, car, [(1.0, 0.52), (0.7, 0.7), (-0.3, 0.72), (-0.95, 0.8), (-1.0, 0.5)], arches=False)
    # A seat in the open tub and the roll cage around it; a bar of lamps on the cage.
    body.box((0.0, 0.84, -0.36), (0.42, 0.24, 0.3), "Interior")
    body.box((0.0, 1.06, -0.5), (0.42, 0.36, 0.08), "Interior")
    for x in (-0.38, 0.38):
        body.box((x, 1.04, 0.18), (0.05, 0.05, 0.05), "Steel")
        body.bar((x, 0.72, 0.42), (x, 1.36, 0.0), 0.05, "Steel")
        body.box((x, 1.05, -0.7), (0.05, 0.66, 0.05), "Steel")
        body.box((x, 1.36, -0.35), (0.05, 0.05, 0.74), "Steel")
    body.box((0.0, 1.36, 0.0), (0.8, 0.05, 0.05), "Steel")
    body.box((0.0, 1.36, -0.7), (0.8, 0.05, 0.05), "Steel")
    for x in (-0.24, -0.08, 0.08, 0.24):
        body.box((x, 1.42, -0.02), (0.1, 0.08, 0.06), "GlowHeadLight")
    # Exposed axles and a nudge bar.
    for z in (car.axle_front, car.axle_rear):
        body.box((0.0, car.wheel_radius, z), (car.track * 2 - car.wheel_width, 0.06, 0.06), "Trim")
    body.box((0.0, 0.46, 1.04), (0.7, 0.1, 0.06), "Steel")
    add_lights(body, car, 1.0, 0.6, -1.0, 0.66, spread=0.26, size=(0.12, 0.08))
    return car


def rally(body):
    car = Car(2.16, 1.1, 0.26, clearance=0.26)
    add_body(body, car, [(1.08, 0.52), (1.0, 0.66), (0.5, 0.74), (-0.98, 0.78), (-1.08, 0.68)])
    add_cabin(body, [(0.5, 0.74), (0.06, 1.12), (-0.78, 1.14), (-0.98, 0.78)], car.width * 0.86)
    add_roof_rack(body, -0.7, -0.02, 1.13, car.width * 0.7)
    # A pod of four lamps on the bonnet, a stripe along each side, mud flaps, a tall wing.
    for x in (-0.3, -0.1, 0.1, 0.3):
        body.box((x, 0.82, 0.9), (0.15, 0.12, 0.05), "GlowHeadLight")
    body.box((0.0, 0.78, 0.9), (0.7, 0.04, 0.08), "Trim")
    half = car.width / 2
    for x in (-half - 0.004, half + 0.004):
        body.box((x, 0.64, 0.0), (0.004, 0.06, 1.7), "Stripe")
        body.box((x * 0.92, car.clearance - 0.08, car.axle_rear - 0.34), (0.16, 0.16, 0.02), "Black")
    add_spoiler(body, car, -0.96, 1.08, width=car.width * 0.86, stand=0.1, depth=0.2)
    add_lights(body, car, 1.08, 0.6, -1.08, 0.66, spread=0.36)
    add_grille(body, car, 1.09, 0.46, width=0.5)
    add_bumpers(body, car, height=0.12, y=0.34)
    return car


def suv(body):
    car = Car(2.28, 1.16, 0.3, clearance=0.3, axle_front=0.74, axle_rear=-0.72)
    add_body(body, car, [(1.14, 0.6), (1.12, 0.86), (0.46, 0.9), (-1.14, 0.9), (-1.14, 0.6)])
    add_cabin(body, [(0.46, 0.9), (0.3, 1.42), (-1.1, 1.42), (-1.12, 0.9)], car.width * 0.94)
    add_roof_rack(body, -0.95, 0.2, 1.42, car.width * 0.8)
    # A spare wheel on the tailgate and a bull bar in front.
    r = car.wheel_radius * 0.95
    back = -car.length / 2 - 0.1
    body.cylinder_z((0.0, 0.95, back), r, 0.09, 12, "Tyre")
    body.cylinder_z((0.0, 0.95, back - 0.09), r * 0.55, 0.01, 10, "Rim")
    for x in (-0.3, 0.3):
        body.box((x, 0.66, 1.22), (0.05, 0.4, 0.05), "Steel")
    body.box((0.0, 0.84, 1.22), (0.7, 0.05, 0.05), "Steel")
    body.box((0.0, 0.56, 1.22), (0.9, 0.05, 0.05), "Steel")
    add_lights(body, car, 1.14, 0.76, -1.15, 0.8, spread=0.4, size=(0.16, 0.12))
    add_grille(body, car, 1.15, 0.72, width=0.5, height=0.18)
    add_bumpers(body, car, height=0.14, y=0.5)
    return car


STYLES = {
    "hatchback": hatchback,
    "sports": sports,
    "muscle": muscle,
    "pickup": pickup,
    "van": van,
    "buggy": buggy,
    "rally": rally,
    "suv": suv,
}


def main():
    args = lowpoly.script_args()
    if len(args) != 2 or args[0] not in STYLES:
        raise SystemExit("usage: blender -b --python make_car.py -- STYLE OUT.glb; styles: " + ", ".join(STYLES))
    style, out = args
    lowpoly.reset_scene()
    body = lowpoly.Part("Body")
    car = STYLES[style](body)
    body.finish()
    add_wheels(car, big_hub=style in ("sports", "muscle"))
    lowpoly.export(out, TRIANGLE_BUDGET)


main()
