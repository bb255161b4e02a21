"""フィルタ > ぼかし > ガウス on a picture of coloured bands: the dialog opens
at strength 0.60 and the canvas shows that blur at once; a drag of the
strength bar shows the wider blur on the canvas once the bar is still; OK
blurs the picture, and the PNG saved then holds every pixel of the integer
Gaussian blur computed here; Ctrl+Z gives back the original pixels byte for
byte."""
from filters import (bands_picture, gauss_blur, off_grid, ok_undo_quit, open_filter, rgb_image, rgba_rows,
                     slider_value_label, start_on_bands)
from kwscenario import require

SIZE = (160, 120)
TITLE = "ガウスぼかし"
BLUR = ("ぼかし(&B)", "ガウス(&G)...")


def sigma_of(label):
    """The radius the bar's position gives, computed as the program does: (position + 1) x 0.2."""
    return (round(float(label) / 0.2) - 1 + 1) * 0.2


def run(s):
    original = bands_picture(SIZE)
    rows = rgba_rows(original)
    # Points on both sides of each band edge, where a blur shows.
    points = off_grid(SIZE, [(x, y) for y in range(17, 120, 20) for x in (4, 78, 79, 81, 82, 150)] +
                      [(x, y) for y in (18, 19, 21, 22, 38, 39, 41, 42) for x in (30, 120)])
    require(len(points) >= 20, f"only {len(points)} probe points lie off the grid")

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("the dialog opens at 0.60 and the canvas shows that blur"):
        dialog = open_filter(s, app, *BLUR, TITLE)
        slider = dialog.find(cls="QSlider")
        require(slider_value_label(dialog, slider) == "0.60", f"the dialog opens at {slider_value_label(dialog, slider)!r}")
        small = rgb_image(gauss_blur(rows, 0.6))
        expected = [small.getpixel(p) for p in points]
        s.wait(lambda: colours(points, "previewed at 0.60") == expected, "the canvas to show the 0.60 blur",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    with s.step("a drag of the bar: the wider blur shows once the bar is still"):
        x0, y0, w, h = slider.rect
        s.drag([(x0 + 8, y0 + h // 2), (x0 + w // 8, y0 + h // 2), (x0 + w // 6, y0 + h // 2)])
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and slider_value_label(w, slider) != "0.60" else None)(
            d.modal_window(TITLE)), "the label to follow the bar")
        sigma = sigma_of(slider_value_label(dialog, slider))
        require(1.0 <= sigma <= 6.0, f"the drag left the radius at {sigma}")
        wide = rgb_image(gauss_blur(rows, sigma))
        expected = [wide.getpixel(p) for p in points]
        require(expected != [small.getpixel(p) for p in points], "the probes cannot tell the two radii apart")
        s.wait(lambda: colours(points, "previewed wider") == expected, f"the canvas to show the {sigma:.2f} blur",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    ok_undo_quit(s, app, dialog, TITLE, "the blur", wide, original,
                 lambda: colours(points, "undone") == shown)
