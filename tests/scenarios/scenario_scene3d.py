"""A native document whose vector layer holds a 3D object (written by the
program's own writer, scene_document_writer beside the program) opens on the
command line and the canvas shows the box of its scene as line art: every
corner and the middle of every edge inked where the camera puts them, the
horizon across the scene, paper between the lines. Saved under another name
and opened again it shows the same pixels. The scene is a guide for drawing:
the PNG export holds none of it."""
import math
import os
import subprocess

from filters import save_png
from kwscenario import differing_pixels, is_dark, require, save_as_and_reopen

SIZE = (400, 300)
SCENE = (20, 20, 360, 260)  # the 3D object's box in the document
BOX = (160, 90, 120)        # width, height, depth: x and z about the middle, y from 0 up
BOX_TURN = 0.4
# The camera: orbit about the origin, pitch, turn, distance and field of view.
PITCH, TURN, DISTANCE, ANGLE = -0.2, 0.25, 520.0, 90.0
OFF_CANVAS = (5, 5)


def pixel(p):
    """The document pixel of scene point p, from the orbit camera's own axes:
    forward turned by the pitch and then the turn, the eye DISTANCE behind
    the origin, focal = cot(angle / 2), the picture's diagonal as the unit."""
    forward = (-math.cos(PITCH) * math.sin(TURN), math.sin(PITCH), math.cos(PITCH) * math.cos(TURN))
    right = (math.cos(TURN), 0.0, math.sin(TURN))
    up = (math.sin(PITCH) * math.sin(TURN), math.cos(PITCH), -math.sin(PITCH) * math.cos(TURN))
    d = [p[i] + forward[i] * DISTANCE for i in range(3)]
    x, y, z = (sum(d[i] * axis[i] for i in range(3)) for axis in (right, up, forward))
    focal = 1.0 / math.tan(math.radians(ANGLE) / 2)
    left, top, w, h = SCENE
    diagonal = math.hypot(w, h)
    return left + w / 2 + x / z * focal * diagonal, top + h / 2 - y / z * focal * diagonal


def corners():
    w, h, d = BOX
    c, s = math.cos(BOX_TURN), math.sin(BOX_TURN)
    return {(i, j, k): (x * c - z * s, y, x * s + z * c)
            for i, x in enumerate((-w / 2, w / 2)) for j, y in enumerate((0, h)) for k, z in enumerate((-d / 2, d / 2))}


def inked_near(image, p, inked=is_dark):
    x, y = int(math.floor(p[0])), int(math.floor(p[1]))
    return any(inked(image.getpixel((x + dx, y + dy))) for dy in (-1, 0, 1) for dx in (-1, 0, 1))


def greyed(rgb):
    """The horizon's faint black over the paper."""
    return max(rgb) < 200 and max(rgb) - min(rgb) < 16


def run(s):
    room = os.path.join(s.docs, "room.vkp")
    writer = os.path.join(os.path.dirname(s.program), "scene_document_writer")
    subprocess.run([writer, room], check=True)

    def shown(label):
        s.move(*OFF_CANVAS)
        return s.canvas_pixels(app, SIZE, s.settled_screen(app, label))

    with s.step("start with room.vkp on the command line"):
        app = s.start("room.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the document window")
    with s.step("the canvas shows the box's corners and edges where the camera puts them"):
        canvas = shown("room")
        points = corners()
        missing = [key for key, p in points.items() if not inked_near(canvas, pixel(p))]
        edges = [(a, b) for a in points for b in points if a < b and sum(u != v for u, v in zip(a, b)) == 1]
        require(len(edges) == 12, f"{len(edges)} edges")
        for a, b in edges:
            middle = tuple((u + v) / 2 for u, v in zip(points[a], points[b]))
            if not inked_near(canvas, pixel(middle)):
                missing.append((a, b))
        require(not missing, f"no line at the corners or edge middles {missing}")
        # The horizon: where directions along the ground vanish, faint grey across the whole scene.
        far = 1e7
        _, horizon = pixel((-math.sin(TURN) * far, 0.0, math.cos(TURN) * far))
        for x in (SCENE[0] + 5, SCENE[0] + SCENE[2] // 2, SCENE[0] + SCENE[2] - 5):
            require(inked_near(canvas, (x, horizon), greyed), f"no horizon at ({x}, {horizon:.1f})")
        # Paper inside the box's face away from its edges, and around the scene.
        centre = pixel((0.0, BOX[1] / 2, 0.0))
        require(not inked_near(canvas, (centre[0], centre[1] + 20)), f"ink inside the box at {centre}")
    save_as_and_reopen(s, app, "again.vkp")
    with s.step("the reopened canvas shows the same pixels"):
        reopened = shown("reopened")
        wrong = differing_pixels(reopened, canvas)
        require(not wrong, f"{len(wrong)} pixels differ after the save, e.g. {wrong[:5]}")
    with s.step("the PNG export holds none of the scene"):
        exported = save_png(s, app, "room.png")
        require(exported.size == SIZE, f"the export is {exported.size}")
        inked = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0]) if is_dark(exported.getpixel((x, y)))]
        require(not inked, f"{len(inked)} dark pixels in the export, e.g. {inked[:5]}")
    with s.step("quit"):
        s.quit(app)
