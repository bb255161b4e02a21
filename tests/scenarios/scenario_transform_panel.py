"""On a desktop with a window manager, a stroke on a blank picture in a
maximised document window: Ctrl+T floats the layer for a free transform and
its panel (適用 / キャンセル) shows where no tool window covers it; the
panel's ↻ turns the picture and Enter applies the turn; once more, ↻ and
Escape cancel it and the picture stays as the first turn left it."""
from kwscenario import is_dark, is_light, require
from strokes import OFF_CANVAS, SIZE, blank_picture, open_picture

WINDOW_MANAGER = True
SCREEN = (1920, 1080)

# Stroke 1 runs along y = 30; a quarter turn about the picture's centre
# (100, 75) lays it down x = 145 (or x = 55, turned the other way).
ON_STROKE = [(40, 30), (80, 30), (120, 30)]
TURNED_COLUMNS = (145, 55)
TURNED_ROWS = (40, 75, 110)


def picture_origin(s, app):
    """Where the picture's pixel (0, 0) lies on the screen in the maximised
    window: the view centres it, and the desk shows 200 pixels above its
    middle (the corners of the view may lie under tool windows)."""
    document = s.wait_dump(app, lambda d: d.active_document(), "the document window")
    view = max((n for n in document.find_all(cls="QWidget")), key=lambda n: n["w"] * n["h"])
    shot = s.screen("the maximised picture")
    x, y = view.center
    desk = shot.getpixel((x, y - 200))
    require(shot.getpixel((x, y)) != desk, "the view's middle does not show the picture")
    while shot.getpixel((x - 1, y)) != desk:
        x -= 1
    while shot.getpixel((x, y - 1)) != desk:
        y -= 1
    return x, y


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture and draw a stroke"):
        app, canvas = open_picture(s, picture)
        canvas.draw(1)
        canvas.wait_shows({1}, "stroke 1")

    with s.step("maximise the document window"):
        document = s.wait_dump(app, lambda d: d.active_document(), "the document window")
        x, y, w, _ = document.rect
        s.double_click(x + w // 3, y + 10, delay=None)
        s.move(*OFF_CANVAS)
        s.wait_dump(app, lambda d: d.active_document() and d.active_document()["w"] > 1500,
                    "the document window to fill the main window")
        origin = picture_origin(s, app)

    def region(shot):
        ox, oy = origin
        return shot.crop((ox, oy, ox + SIZE[0], oy + SIZE[1]))

    def panel_buttons(dump):
        document = dump.active_document()
        if document is None:
            return None
        ok = document.find(cls="QPushButton", text="適用")
        cancel = document.find(cls="QPushButton", text="キャンセル")
        turn = document.find(cls="QPushButton", text="↻")
        return (ok, cancel, turn) if ok and cancel and turn else None

    def begin(label):
        s.key(app, "ctrl+t")
        buttons = s.wait_dump(app, panel_buttons, f"the transform panel ({label})")
        s.screenshot(label)
        return buttons

    def tool_windows(dump):
        main = dump.main_window()
        return [w for w in dump.windows if w is not main and w.cls != "QMenu"]

    def overlap(a, b):
        ax, ay, aw, ah = a
        bx, by, bw, bh = b
        return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah

    with s.step("Ctrl+T: the panel shows clear of every tool window"):
        ok, cancel, turn = begin("the panel")
        dump = app.dump()
        covered = [(button.get("text"), window.get("title")) for button in (ok, cancel, turn)
                   for window in tool_windows(dump) if overlap(button.rect, window.rect)]
        require(not covered, f"tool windows lie over the panel's buttons: {covered}")

    def shows(region, dark, light):
        return all(is_dark(region.getpixel(p)) for p in dark) and all(is_light(region.getpixel(p)) for p in light)

    with s.step("↻ and Enter: the turn is applied"):
        s.click(*turn.center)
        s.move(*OFF_CANVAS)
        s.key(app, "Return")
        s.wait_dump(app, lambda d: panel_buttons(d) is None, "the panel to close")
        found = {}

        def look():
            shown = region(s.screen("the turned stroke"))
            for column in TURNED_COLUMNS:
                if shows(shown, [(column, y) for y in TURNED_ROWS], ON_STROKE):
                    found["column"] = column
                    return shown
            return None
        s.wait(look, "the stroke to lie turned down the picture")

    with s.step("Ctrl+T, ↻ and Escape: nothing changes"):
        _, _, turn = begin("the panel again")
        s.click(*turn.center)
        s.move(*OFF_CANVAS)
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: panel_buttons(d) is None, "the panel to close")
        shown = region(s.settled_screen(app, "after Escape"))
        require(shows(shown, [(found["column"], y) for y in TURNED_ROWS], ON_STROKE), "Escape changed the picture")

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
