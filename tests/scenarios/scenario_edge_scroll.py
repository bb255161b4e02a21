"""A polygon started on a blank picture, then the pointer goes up to the
menu bar and rests there: the view stays where it was. Brought onto the
document window's bottom edge (its scroll bar), the pointer scrolls the
view; back over the canvas, the scrolling stops. Escape drops the points."""
import time

from kwscenario import Failure, require
from strokes import OFF_CANVAS, SIZE, blank_picture, open_picture

TOOLBAR = "ツール"
SLOT_FILL_POLYGON = 6
REST = 1.5  # seconds the pointer rests: fifteen ticks of the edge scroll's timer


def toolbar(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TOOLBAR), None)


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture and pick the polygon fill"):
        app, canvas = open_picture(s, picture)
        grid = next(c for c in s.wait_dump(app, toolbar, "the toolbar window").children if c.cls == "QWidget")
        s.click(grid["x"] + (SLOT_FILL_POLYGON % 2) * 24 + 13, grid["y"] + (SLOT_FILL_POLYGON // 2) * 24 + 13)
        s.move(*OFF_CANVAS)
        document = s.wait_dump(app, lambda d: d.active_document(), "the document window")
        view = max((n for n in document.find_all(cls="QWidget")), key=lambda n: n["w"] * n["h"])
        menu_bar = s.wait_dump(app, lambda d: d.main_window() and d.main_window().find(cls="QMenuBar"),
                               "the menu bar")

    ox, oy = canvas.origin
    with s.step("a first point of the polygon, then the pointer rests on the menu bar"):
        s.click(ox + 40, oy + 30)
        s.move(ox + 120, oy + 60)
        mx, my = menu_bar.center
        s.move(mx + 200, my)
        time.sleep(REST)
        s.move(*OFF_CANVAS)
        try:
            origin = s.canvas_origin(app, SIZE)
        except Failure:
            origin = "off the view"
        require(origin == canvas.origin, f"the picture moved from {canvas.origin} to {origin} while the pointer "
                "rested on the menu bar")

    with s.step("on the document window's bottom edge the view scrolls; over the canvas it stops"):
        vx, vy, vw, vh = view.rect
        # The horizontal scroll bar runs under the canvas area.
        s.move(vx + vw // 2, vy + vh - 6)

        def scrolled():
            shot = s.screen("scrolling")
            x, y = ox + SIZE[0] // 2, oy + SIZE[1] // 2
            return shot.getpixel((x, y)) != (255, 255, 255) or None
        s.wait(scrolled, "the view to scroll the picture away from its place")
        s.move(ox + 120, oy + 60)
        time.sleep(0.5)  # a tick that may still be on its way
        first = s.screen("stopped")
        time.sleep(REST)
        again = s.screen("still stopped")
        box = (vx, vy, vx + vw - 30, vy + vh - 30)
        require(first.crop(box).tobytes() == again.crop(box).tobytes(),
                "the view went on scrolling with the pointer back over the canvas")

    with s.step("Escape drops the points; quit"):
        s.key(app, "Escape")
        s.quit(app)
