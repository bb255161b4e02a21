"""フィルタ > ぼかし > 移動 on a picture of coloured bands: the dialog opens
at strength 4 with its direction to the right and leaves the canvas alone
until プレビュー is checked; then the canvas shows the horizontal blur. A click
below the dial's centre turns the direction downwards and the canvas shows
the vertical blur once it is still; OK blurs the picture so, and the PNG
saved then holds every pixel of the motion blur computed here; Ctrl+Z gives
back the original pixels byte for byte."""
from filters import (bands_picture, check_box, motion_blur, off_grid, ok_undo_quit, open_filter, rgb_image, rgba_rows,
                     sized, start_on_bands)
from kwscenario import require

import math

SIZE = (160, 120)
TITLE = "移動ぼかし"
MOTION = ("ぼかし(&B)", "移動(&M)...")


def run(s):
    original = bands_picture(SIZE)
    rows = rgba_rows(original)
    # Points on both sides of the vertical edge and of the band edges.
    points = off_grid(SIZE, [(x, y) for y in range(17, 120, 20) for x in (4, 77, 78, 80, 81, 83, 150)] +
                      [(x, y) for y in (17, 18, 19, 21, 22, 23, 38, 39, 41, 42) for x in (30, 120)])
    require(len(points) >= 20, f"only {len(points)} probe points lie off the grid")

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("the dialog opens at 4 and the canvas waits for プレビュー"):
        dialog = open_filter(s, app, *MOTION, TITLE)
        value = next((t for t in dialog.texts() if t.isdigit()), None)
        require(value == "4", f"the dialog opens at strength {value!r}")
        require(colours(points, "not previewed") == shown, "the canvas changed before プレビュー was checked")
        s.click(*check_box(dialog, "プレビュー").center)
        across = rgb_image(motion_blur(rows, 4, 0.0))
        expected = [across.getpixel(p) for p in points]
        s.wait(lambda: colours(points, "previewed across") == expected, "the canvas to show the horizontal blur",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    with s.step("a click below the dial's centre: the vertical blur once still"):
        dials = sized(dialog, 64, 64)
        require(len(dials) == 1, f"the dialog shows {len(dials)} dials")
        x0, y0, _, _ = dials[0].rect
        s.click(x0 + 32, y0 + 60)
        down = rgb_image(motion_blur(rows, 4, math.pi / 2))
        expected = [down.getpixel(p) for p in points]
        require(expected != [across.getpixel(p) for p in points], "the probes cannot tell the directions apart")
        s.wait(lambda: colours(points, "previewed down") == expected, "the canvas to show the vertical blur",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    ok_undo_quit(s, app, dialog, TITLE, "the vertical blur", down, original,
                 lambda: colours(points, "undone") == shown)
