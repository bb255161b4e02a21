"""A closed rectangle drawn with four mouse strokes on a blank picture; the
bucket chosen on the toolbar and clicked inside it fills the inside with the
foreground colour (black) and leaves the outside white; Ctrl+Z takes the
fill back and leaves the rectangle."""
from kwscenario import is_dark, is_light
from strokes import OFF_CANVAS, blank_picture, open_picture

TOOLBAR = "ツール"
BUCKET_SLOT = 12

# The rectangle's sides in document pixels: the 15-pixel pen overlaps at the corners.
SIDES = [[(40, 40), (160, 40)], [(160, 40), (160, 110)], [(160, 110), (40, 110)], [(40, 110), (40, 40)]]
INSIDE = [(x, y) for x in range(60, 141, 10) for y in range(58, 93, 8)]
OUTSIDE = [(10, 10), (190, 10), (100, 20), (100, 130), (10, 140), (190, 140), (20, 75), (180, 75)]


def toolbar(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TOOLBAR), None)


def status_of(window):
    bar = window.find(cls="QStatusBar")
    return bar.get("text", "") if bar else None


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture"):
        app, canvas = open_picture(s, picture)
        ox, oy = canvas.origin

    def pixels(label):
        region = canvas.region(s.screen(label))
        return lambda p: region.getpixel(p)

    def wait_canvas(label, inside_dark):
        last = {}

        def look():
            pixel = pixels(label)
            wrong_in = [p for p in INSIDE if not (is_dark(pixel(p)) if inside_dark else is_light(pixel(p)))]
            wrong_out = [p for p in OUTSIDE if not is_light(pixel(p))]
            ring = [p for side in SIDES for p in side if not is_dark(pixel(p))]
            last["problem"] = (f"inside not {'dark' if inside_dark else 'light'} at {wrong_in[:4]}; "
                               f"outside not light at {wrong_out[:4]}; outline not dark at {ring[:4]}")
            return not wrong_in and not wrong_out and not ring
        s.wait(look, f"the canvas to show the rectangle {'filled' if inside_dark else 'empty'}", interval=0.3,
               describe=lambda: last["problem"])

    with s.step("draw a closed rectangle with four strokes"):
        for side in SIDES:
            canvas.draw(1, [side])
        wait_canvas("rectangle", inside_dark=False)

    with s.step("choose the bucket on the toolbar"):
        window = s.wait_dump(app, toolbar, "the toolbar window")
        grid = next(c for c in window.children if c.cls == "QWidget")
        s.click(grid["x"] + (BUCKET_SLOT % 2) * 24 + 13, grid["y"] + (BUCKET_SLOT // 2) * 24 + 13)
        s.wait_dump(app, lambda d: toolbar(d) and status_of(toolbar(d)) == "G",
                    "the toolbar to show the bucket's key G")

    with s.step("click the bucket inside the rectangle"):
        s.click(ox + 100, oy + 75)
        s.move(*OFF_CANVAS)
        wait_canvas("filled", inside_dark=True)

    with s.step("undo with Ctrl+Z takes the fill back"):
        s.key(app, "ctrl+z")
        wait_canvas("fill undone", inside_dark=False)

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
