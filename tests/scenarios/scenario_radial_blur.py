"""フィルタ > ぼかし > 放射状 on a picture of coloured bands: the dialog opens
at strength 25 with its panel of the whole picture; a click in the panel
moves the centre there (the canvas stays as it was: this filter shows itself
in its panel only); OK blurs the picture about that centre, and the PNG
saved then holds every pixel of the radial blur computed here; Ctrl+Z gives
back the original pixels byte for byte."""
from filters import (bands_picture, canvas_reader, off_grid, open_filter, radial_blur, rgb_image, rgba_rows,
                     save_png, sized)
from kwscenario import require

import os

SIZE = (160, 120)
TITLE = "放射状ぼかし"
RADIAL = ("ぼかし(&B)", "放射状(&R)...")
PANEL = 150
CLICK = (30, 40)  # in the panel


def centre_of(click):
    """The layer pixel a click in the panel names: the picture fitted into the
    panel (150 x 112, centred), the click scaled back and truncated."""
    width, height = PANEL, int(PANEL / (SIZE[0] / SIZE[1]))
    scale = width / SIZE[0]
    x0, y0 = PANEL // 2 - width // 2, PANEL // 2 - height // 2
    return int(1.0 / scale * (click[0] - x0)), int(1.0 / scale * (click[1] - y0))


def run(s):
    original = bands_picture(SIZE)
    original.save(os.path.join(s.docs, "bands.png"))
    rows = rgba_rows(original)
    points = off_grid(SIZE, [(x, y) for y in range(17, 120, 20) for x in (4, 40, 78, 81, 120, 150)] +
                      [(x, y) for y in (18, 19, 21, 22, 58, 59, 61, 62) for x in (60, 140)])
    require(len(points) >= 20, f"only {len(points)} probe points lie off the grid")

    with s.step("start with the picture"):
        app = s.start("bands.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's window")
        s.move(1200, 1000)
        origin = s.canvas_origin(app, SIZE, s.settled_screen(app, "opened"))
        colours = canvas_reader(s, app, origin)
        shown = colours(points, "the picture")
        require(shown == [original.getpixel(p) for p in points], f"the canvas shows {shown}")

    with s.step("the dialog opens at 25; a click in the panel places the centre"):
        dialog = open_filter(s, app, *RADIAL, TITLE)
        require("25" in dialog.texts(), f"the dialog shows {dialog.texts()}, not the strength 25")
        panels = sized(dialog, PANEL, PANEL)
        require(len(panels) == 1, f"the dialog shows {len(panels)} panels")
        x0, y0, _, _ = panels[0].rect
        s.click(x0 + CLICK[0], y0 + CLICK[1])
        require(colours(points, "the panel clicked") == shown, "the canvas changed while the dialog was open")

    with s.step("OK: the saved picture is the blur about the clicked centre"):
        s.press_button(app, dialog, "OK")
        s.wait(lambda: app.dump().modal_window(TITLE) is None, "the dialog to close")
        cx, cy = centre_of(CLICK)
        blurred = rgb_image(radial_blur(rows, 25, cx, cy))
        saved = save_png(s, app, "blurred.png")
        wrong = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0])
                 if saved.getpixel((x, y)) != blurred.getpixel((x, y))]
        require(not wrong, f"{len(wrong)} pixels differ from the blur about ({cx}, {cy}), first at {wrong[:3]}: "
                f"{[saved.getpixel(p) for p in wrong[:3]]} for {[blurred.getpixel(p) for p in wrong[:3]]}")
        require(saved.getpixel((cx, cy)) == original.getpixel((cx, cy)), "the centre pixel changed")

    with s.step("Ctrl+Z: the original pixels again"):
        s.key(app, "ctrl+z")
        s.wait(lambda: colours(points, "undone") == shown, "the canvas to show the picture again")
        back = save_png(s, app, "undone.png")
        require(back.tobytes() == original.tobytes(), "the undone picture differs from the original")

    with s.step("quit"):
        s.quit(app)
