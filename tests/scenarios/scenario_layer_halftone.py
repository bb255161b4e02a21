"""A grey ramp made an 8-bit layer in the layer window (変換 > 8bpp), then
the layer window's halftone dialog from the object window's halftone row:
適用する puts a screen on the layer at once, so the canvas shows black and
white dots while the dialog is open, and the dialog's sample strip shows
them too; a typed ruling of 20 changes the layer's screen live to other,
coarser dots, OK keeps it, and Ctrl+Z takes the screen away again."""
import os

from filters import off_grid, sized, start_on
from kwscenario import require
from PIL import Image
from scenario_layer_window import client_of, convert_layer
from scenario_object_window import quit_without_saving
from strokes import OFF_CANVAS

SIZE = (160, 100)
TITLE = "ハーフトーン設定"
EIGHT_BIT = "&8bppレイヤーに変換..."
HALFTONE_ROW = (100, 105)  # in the object window's client: the second information box
SAMPLE = (220, 69)  # the dialog's sample strip
POINTS = off_grid(SIZE, [(x, y) for y in range(20, 80, 3) for x in range(50, 110, 3)])


def ramp(size):
    image = Image.new("RGB", size)
    for x in range(size[0]):
        grey = 255 - x * 255 // (size[0] - 1)
        for y in range(size[1]):
            image.putpixel((x, y), (grey, grey, grey))
    return image


def object_window(dump):
    """The object window of a raster layer ("レイヤー情報/ " and the layer's kind)."""
    return next((w for w in dump.windows if w.cls == "QMainWindow" and (w.get("title") or "").startswith("レイヤー情報")),
                None)


def double_click_row(s, app, row):
    """A double-click at row, a point of the object window's client: on one of
    the layer's information boxes, it opens that box's dialog."""
    client = client_of(s.wait_dump(app, object_window, "the object window"))
    s.double_click(client["x"] + row[0], client["y"] + row[1])


def halftone(dump):
    document = dump.active_document()
    return (document.get("document") or {}).get("halftone") if document else None


def screened(s, origin, label):
    """The dots the canvas shows of the ramp, when it shows dots: per point
    whether it is ink; else None (a grey at some point, or not both ink and
    the light checkerboard of the transparent canvas)."""
    screen = s.screen(label).convert("RGB")
    shown = [screen.getpixel((origin[0] + x, origin[1] + y)) for x, y in POINTS]
    ink = tuple(max(p) < 60 for p in shown)
    light = [min(p) > 200 for p in shown]
    return ink if any(ink) and any(light) and all(a or b for a, b in zip(ink, light)) else None


def sample_greys(s, dialog_node, label):
    """The pixels inside the frame of the dialog's sample strip that are
    neither black nor white: the plain ramp has many, a screened one none."""
    boxes = sized(dialog_node, *SAMPLE)
    require(boxes, "the dialog has no sample strip")
    x, y, w, h = boxes[0].rect
    strip = s.screen(label).convert("RGB").crop((x + 1, y + 1, x + w - 1, y + h - 1))
    return sum(1 for p in strip.getdata() if p not in ((0, 0, 0), (255, 255, 255)))


def dialog(dump):
    return dump.modal_window(TITLE)


def run(s):
    require(len(POINTS) > 100, f"only {len(POINTS)} points lie off the grid")
    ramp(SIZE).save(os.path.join(s.docs, "ramp.png"))
    with s.step("start with the ramp"):
        app, origin, _ = start_on(s, "ramp.png", SIZE)

    with s.step("変換 > 8bpp in the layer window: a grey layer without a screen"):
        convert_layer(s, app, EIGHT_BIT, 1)
        require((halftone(app.dump()) or {}).get("type") == 0, f"the layer's halftone is {halftone(app.dump())}")
        s.move(*OFF_CANVAS)
        require(screened(s, origin, "grey") is None, "the grey layer shows dots")

    with s.step("a double-click on the object window's halftone row opens the dialog"):
        double_click_row(s, app, HALFTONE_ROW)
        window = s.wait_dump(app, dialog, f"the dialog {TITLE!r}")
        combo = window.find(cls="QComboBox")
        require(combo is not None and not combo.get("enabled", True), "the ruling box is not off with the screen")
        require(sample_greys(s, window, "plain sample") > 1000, "the sample strip shows no plain ramp")

    with s.step("適用する: the layer takes a screen at once"):
        box = next(n for n in window.walk() if n.cls == "QCheckBox")
        s.click(*box.center)
        s.wait_dump(app, lambda d: (halftone(d) or {}).get("type") == 1, "the layer's screen on",
                    describe=lambda d: f"the layer's halftone is {halftone(d)}")
        fine = s.wait(lambda: screened(s, origin, "dots"), "the canvas to show dots while the dialog is open")
        s.wait(lambda: sample_greys(s, window, "screened sample") == 0, "the sample strip to show the dots")
        before = halftone(app.dump())["lines"]

    with s.step("a typed ruling of 20 changes the layer's screen live"):
        combo = dialog(app.dump()).find(cls="QComboBox")
        require(combo.get("enabled", True), "the ruling box stays off")
        s.click(*combo.center)
        s.key(app, "ctrl+a")
        s.type(app, "20")
        s.wait_dump(app, lambda d: halftone(d) == {"type": 1, "lines": 20}, "the layer's ruling 20",
                    describe=lambda d: f"the layer's halftone is {halftone(d)} (it was {before} lines)")
        s.move(*OFF_CANVAS)

        def other_dots():
            dots = screened(s, origin, "coarse dots")
            return dots if dots != fine else None
        coarse = s.wait(other_dots, "the canvas to show other, coarser dots")

    with s.step("OK keeps the screen"):
        s.press_button(app, dialog(app.dump()), "OK")
        s.wait(lambda: dialog(app.dump()) is None, "the dialog to close")
        require(halftone(app.dump()) == {"type": 1, "lines": 20}, f"the layer's halftone is {halftone(app.dump())}")
        require(screened(s, origin, "kept") == coarse, "the dots changed with the dialog's closing")

    with s.step("Ctrl+Z takes the screen away"):
        s.key(app, "ctrl+z")
        s.wait_dump(app, lambda d: (halftone(d) or {}).get("type") == 0, "the layer without a screen",
                    describe=lambda d: f"the layer's halftone is {halftone(d)}")
        s.wait(lambda: screened(s, origin, "grey again") is None, "the canvas to show the grey ramp again")

    with s.step("quit"):
        quit_without_saving(s, app)
