"""The layer window's 編集 > レイヤーの回転 > 回転角の指定 on a picture of
scattered colours: the rotation dialog opens with 0 and the picture filling
its preview; typing 33.3 turns the preview, so that the checkerboard shows in
its corners; 高品質処理 is switched off, and OK turns the layer 33.3 degrees
clockwise about its centre. The saved picture equals the turn computed here
from the picture, pixel by pixel; Ctrl+Z gives the picture back exactly."""
import math
import os

from filters import canvas_reader, check_box, ok_undo_quit, sized, start_on
from kwscenario import require
from PIL import Image
from scenario_layer_window import LAYER, tool_window
from strokes import OFF_CANVAS

SIZE = (128, 128)
TITLE = "指定角回転"
DEGREES = 33.3
PREVIEW = 300
EMPTY = (0, 0, 0)  # where the layer has no pixel the saved picture is transparent: black without its alpha
POINTS = [(20, 20), (64, 64), (100, 40), (30, 110)]
CHECKER = {(240, 240, 240), (224, 224, 224)}  # the preview's checkerboard
# Preview points that the square picture covers unturned and leaves to the
# checkerboard turned by 33.3 degrees: near the preview's corners.
CORNERS = [(25, 25), (274, 25), (25, 274), (274, 274)]


def scattered(size):
    image = Image.new("RGB", size)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), ((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, ((x ^ y) * 7) % 256))
    return image


def turned(original, degrees):
    """The layer turned clockwise by degrees without smoothing, as the
    rotation draws it: the image grows to its turned bounds plus 4 pixels
    each way, centred where it was; each pixel of the new image takes the
    source pixel under its centre, stepped in 16.16 fixed point along the
    row."""
    w, h = original.size
    theta = -degrees * math.pi / 180  # the mapping from the turned image back to the picture
    c, s = math.cos(theta), math.sin(theta)
    ex = max(abs(w / 2 * c - h / 2 * s), abs(w / 2 * c + h / 2 * s))
    ey = max(abs(w / 2 * s + h / 2 * c), abs(w / 2 * s - h / 2 * c))
    new_w, new_h = 2 * ex + 4, 2 * ey + 4
    grid_w, grid_h = int(new_w), int(new_h)
    left, top = -int((new_w - w) * 0.5), -int((new_h - h) * 0.5)  # the turned image's place on the canvas
    step_x, step_y = int(c * 65536), int(s * 65536)
    out = Image.new("RGB", original.size, EMPTY)
    for row in range(grid_h):
        u, v = -(grid_w // 2), row - grid_h // 2
        fx = int((w // 2 + 0.5 + u * c - v * s) * 65536)
        fy = int((h // 2 + 0.5 + v * c + u * s) * 65536)
        for col in range(grid_w):
            x, y = left + col, top + row
            sx, sy = fx >> 16, fy >> 16
            if 0 <= x < w and 0 <= y < h and 0 <= sx < w and 0 <= sy < h:
                out.putpixel((x, y), original.getpixel((sx, sy)))
            fx, fy = fx + step_x, fy + step_y
    return out


def preview_box(dialog):
    boxes = sized(dialog, PREVIEW, PREVIEW)
    require(boxes, "the dialog has no 300 x 300 preview")
    return boxes[0].rect


def checkered(preview, x, y):
    """Whether the 5 x 5 pixels round (x, y) of the preview all show the checkerboard."""
    return all(preview.getpixel((x + dx, y + dy)) in CHECKER for dx in range(-2, 3) for dy in range(-2, 3))


def corners_shown(preview):
    """Per corner point, whether the checkerboard shows there; and whether the
    picture shows at the centre."""
    return [checkered(preview, x, y) for x, y in CORNERS], not checkered(preview, PREVIEW // 2, PREVIEW // 2)


def run(s):
    original = scattered(SIZE)
    original.save(os.path.join(s.docs, "scattered.png"))
    with s.step("start with the picture"):
        app, origin, _ = start_on(s, "scattered.png", SIZE)
        colours = canvas_reader(s, app, origin)
        shown = colours(POINTS, "the picture")
        require(shown == [original.getpixel(p) for p in POINTS], f"the canvas shows {shown}")

    with s.step("the layer window's 回転角の指定 opens the dialog at 0 degrees"):
        s.choose_in(app, lambda d: tool_window(d, LAYER), "編集(&E)", "レイヤーの回転(&R)", "回転角の指定(&N)...")
        dialog = s.wait_dump(app, lambda d: d.modal_window(TITLE), f"the dialog {TITLE!r}")
        degrees = next((e.get("text") for e in dialog.walk() if e.cls == "QLineEdit"), None)
        require(degrees == "0", f"the angle reads {degrees!r}")
        x, y, w, h = preview_box(dialog)

        def preview(label):
            return s.screen(label).convert("RGB").crop((x, y, x + w, y + h))
        s.wait(lambda: corners_shown(preview("unturned")) == ([False] * 4, True), "the picture to fill the preview",
               describe=lambda: f"checkerboard at the corners, picture at the centre: {corners_shown(preview('now'))}")

    with s.step("typing 33.3 turns the preview; 高品質処理 off"):
        s.type(app, str(DEGREES))
        s.wait(lambda: corners_shown(preview("turned")) == ([True] * 4, True), "the preview to turn",
               describe=lambda: f"checkerboard at the corners, picture at the centre: {corners_shown(preview('now'))}")
        box = check_box(app.dump().modal_window(TITLE), "高品質処理")
        if box.get("checked"):
            s.click(*box.center)
            s.wait_dump(app, lambda d: not check_box(d.modal_window(TITLE), "高品質処理").get("checked"),
                        "高品質処理 to be off")
        clockwise = check_box(app.dump().modal_window(TITLE), "時計周り")
        require(clockwise.get("checked"), "時計周り is not checked")
        s.move(*OFF_CANVAS)

    expected = turned(original, DEGREES)
    ok_undo_quit(s, app, app.dump().modal_window(TITLE), TITLE, f"the picture turned {DEGREES} degrees", expected,
                 original, lambda: colours(POINTS, "the original") == shown)
