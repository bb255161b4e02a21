"""フィルタ > ぼかし > 放射状 on a picture of coloured bands: the dialog opens
at strength 25 with its panel of the whole picture; a click in the panel
moves the centre there (the canvas stays as it was: this filter shows itself
in its panel only); OK blurs the picture about that centre, and the PNG
saved then holds every pixel of the radial blur computed here; Ctrl+Z gives
back the original pixels byte for byte."""
from filters import (bands_picture, off_grid, ok_undo_quit, open_filter, radial_blur, rgb_image, rgba_rows, sized,
                     start_on_bands)
from kwscenario import require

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
    rows = rgba_rows(original)
    points = off_grid(SIZE, [(x, y) for y in range(17, 120, 20) for x in (4, 40, 78, 81, 120, 150)] +
                      [(x, y) for y in (18, 19, 21, 22, 58, 59, 61, 62) for x in (60, 140)])
    require(len(points) >= 20, f"only {len(points)} probe points lie off the grid")

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("the dialog opens at 25; a click in the panel places the centre"):
        dialog = open_filter(s, app, *RADIAL, TITLE)
        require("25" in dialog.texts(), f"the dialog shows {dialog.texts()}, not the strength 25")
        panels = sized(dialog, PANEL, PANEL)
        require(len(panels) == 1, f"the dialog shows {len(panels)} panels")
        x0, y0, _, _ = panels[0].rect
        s.click(x0 + CLICK[0], y0 + CLICK[1])
        require(colours(points, "the panel clicked") == shown, "the canvas changed while the dialog was open")

    cx, cy = centre_of(CLICK)

    def centre_kept(saved):
        require(saved.getpixel((cx, cy)) == original.getpixel((cx, cy)), "the centre pixel changed")

    ok_undo_quit(s, app, dialog, TITLE, f"the blur about the clicked centre ({cx}, {cy})",
                 rgb_image(radial_blur(rows, 25, cx, cy)), original, lambda: colours(points, "undone") == shown,
                 centre_kept)
