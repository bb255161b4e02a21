"""The drag tools with the mouse on a blank picture: the rectangle fill fills
the dragged rectangle with the foreground colour; the ellipse fill fills the
middle of its rectangle and leaves its corners; a rectangle selection
dragged elsewhere, then a rectangle fill dragged over the whole picture,
fills only the selected part; Ctrl+Z takes that fill back."""
from kwscenario import is_dark, polyline
from strokes import OFF_CANVAS, blank_picture, open_picture

TOOLBAR = "ツール"
SLOT_FILL_RECT = 4
SLOT_FILL_ELLIPSE = 5
SLOT_SELECT_RECT = 16

FIRST = ((30, 30), (90, 70))       # the first rectangle, document pixels
SELECTED = ((110, 40), (170, 100))  # the rectangle selection
WHOLE = ((4, 4), (196, 146))        # the fill over the whole picture
ELLIPSE = ((20, 90), (80, 140))


def toolbar(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TOOLBAR), None)


def inside(rect, margin=4):
    """Document points well inside a rectangle (away from its outline)."""
    (x0, y0), (x1, y1) = rect
    return [(x, y) for x in (x0 + margin, (x0 + x1) // 2, x1 - margin) for y in (y0 + margin, (y0 + y1) // 2, y1 - margin)]


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture"):
        app, canvas = open_picture(s, picture)
        grid = next(c for c in s.wait_dump(app, toolbar, "the toolbar window").children if c.cls == "QWidget")

    def choose(slot):
        s.click(grid["x"] + (slot % 2) * 24 + 13, grid["y"] + (slot // 2) * 24 + 13)
        s.move(*OFF_CANVAS)

    def drag(rect):
        ox, oy = canvas.origin
        s.drag([(ox + x, oy + y) for x, y in polyline(list(rect), 12)])
        s.move(*OFF_CANVAS)

    def wait_canvas(label, dark, not_dark):
        """Waits until the points of `dark` are dark and those of `not_dark` are not."""
        last = {}

        def look():
            last["path"] = s.screenshot(label, last.get("path"))
            region = canvas.region(s.screen(label, last["path"]))
            wrong = [p for p in dark if not is_dark(region.getpixel(p))]
            wrong += [p for p in not_dark if is_dark(region.getpixel(p))]
            last["problem"] = f"wrong at {wrong[:6]}" if wrong else None
            return region if not wrong else None
        return s.wait(look, f"the canvas to show {label}", interval=0.3, describe=lambda: last["problem"])

    outside_first = [(20, 20), (100, 50), (60, 80), (150, 20), (120, 130)]
    with s.step("the rectangle fill fills the dragged rectangle"):
        choose(SLOT_FILL_RECT)
        drag(FIRST)
        wait_canvas("the first rectangle", inside(FIRST), outside_first)

    with s.step("the ellipse fill fills the middle and leaves the corners"):
        choose(SLOT_FILL_ELLIPSE)
        drag(ELLIPSE)
        (x0, y0), (x1, y1) = ELLIPSE
        middle = [((x0 + x1) // 2, (y0 + y1) // 2), (x0 + 6, (y0 + y1) // 2), ((x0 + x1) // 2, y1 - 6)]
        corners = [(x0 + 3, y0 + 3), (x1 - 3, y0 + 3), (x0 + 3, y1 - 3), (x1 - 3, y1 - 3)]
        wait_canvas("the ellipse", middle, corners)

    with s.step("a rectangle selection, then a fill over the whole picture fills only the selection"):
        choose(SLOT_SELECT_RECT)
        drag(SELECTED)
        choose(SLOT_FILL_RECT)
        drag(WHOLE)
        wait_canvas("the selected part filled", inside(SELECTED) + inside(FIRST), [(20, 20), (100, 20), (100, 120)])

    with s.step("Ctrl+Z takes the fill back"):
        s.key(app, "ctrl+z")
        wait_canvas("the fill undone", inside(FIRST), inside(SELECTED, 8))

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
