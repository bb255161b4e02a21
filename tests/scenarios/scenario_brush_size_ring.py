"""Dragging the diameter bar of the brush control window shows the size
being set as a ring in the middle of the canvas, as wide as the brush at
100%; letting the bar go takes the ring away and leaves the canvas as it
was."""
import math

from kwscenario import is_dark, require
from strokes import SIZE, Canvas, blank_picture
from toolwindows import client_of, tool_window

TITLE = "ブラシコントロール"
BAR_LEFT = 83  # the diameter bar: x = 83 + size x 120 / 100, 4 .. 19 high
PRESSED, DRAGGED = 20, 60  # diameters


def bar_point(area, size):
    return area["x"] + BAR_LEFT + size * 120 // 100, area["y"] + 10


def dark_points(image, origin):
    """The dark pixels over the document, in document pixels."""
    ox, oy = origin
    return {(x, y) for y in range(SIZE[1]) for x in range(SIZE[0]) if is_dark(image.getpixel((ox + x, oy + y)))}


def run(s):
    blank_picture(s.docs)

    with s.step("start with a blank picture and the brush control window"):
        app = s.start("blank.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        window = s.wait_dump(app, lambda d: tool_window(d, TITLE), "the brush control window")
        canvas = Canvas(s, app)
        before = dark_points(s.screen("canvas before"), canvas.origin)

    with s.step(f"the bar held and dragged from {PRESSED} to {DRAGGED}: a ring of that diameter"):
        area = client_of(window)
        s.press(*bar_point(area, PRESSED))
        s.move(*bar_point(area, DRAGGED))
        radius = DRAGGED / 2 - 1  # the ring's dark pixels
        centre = (SIZE[0] / 2, SIZE[1] / 2)  # the view keeps the picture in the middle
        last = {}

        def ring():
            shown = dark_points(s.screen("ring"), canvas.origin) - before
            distances = [math.hypot(x - centre[0], y - centre[1]) for x, y in shown]
            last["count"] = len(shown)
            last["off"] = [p for p, d in zip(shown, distances) if abs(d - radius) > 2.5][:6]
            return shown if len(shown) > 3 * radius and not last["off"] else None
        s.wait(ring, f"a ring of radius {radius} about the middle of the canvas", interval=0.3,
               describe=lambda: f"{last.get('count')} new dark pixels, off the ring e.g. {last.get('off')}")

    with s.step("the release takes the ring away"):
        s.release()
        s.wait(lambda: dark_points(s.screen("released"), canvas.origin) == before or None,
               "the canvas as it was before the drag")
        require(not (dark_points(s.screen("after"), canvas.origin) - before), "a ring stayed on the canvas")

    with s.step("quit"):
        s.quit(app)
