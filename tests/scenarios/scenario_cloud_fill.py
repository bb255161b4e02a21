"""フィルタ > 描画 > 雲模様 on a picture of coloured bands: the picture
becomes a cloud between the black foreground and the white background. The
PNG saved then is opaque grey everywhere, of many shades that change
smoothly from pixel to pixel; Ctrl+Z gives back the original pixels byte for
byte."""
from filters import FILTER_MENU, bands_picture, off_grid, save_png, start_on_bands, undo_quit
from kwscenario import require

SIZE = (160, 120)
CLOUD = ("描画(&D)", "雲模様(&C)")


def run(s):
    original = bands_picture(SIZE)
    points = off_grid(SIZE, [(x, y) for y in range(10, 120, 20) for x in range(10, 160, 30)])
    require(len(points) >= 12, f"only {len(points)} probe points lie off the grid")

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("雲模様 from the menu: the canvas turns grey"):
        s.choose(app, FILTER_MENU, *CLOUD)
        s.wait(lambda: all(r == g == b for r, g, b in colours(points, "clouded")), "the canvas to show greys",
               describe=lambda: f"it shows {colours(points, 'clouded')}")

    with s.step("the saved picture is a smooth cloud of greys"):
        saved = save_png(s, app, "cloud.png")
        pixels = [saved.getpixel((x, y)) for y in range(SIZE[1]) for x in range(SIZE[0])]
        coloured = [p for p in pixels if not p[0] == p[1] == p[2]]
        require(not coloured, f"{len(coloured)} pixels are not grey, for example {coloured[:3]}")
        shades = {p[0] for p in pixels}
        require(len(shades) >= 40, f"the cloud has only {len(shades)} shades")
        steps = [abs(saved.getpixel((x, y))[0] - saved.getpixel((x + 1, y))[0])
                 for y in range(SIZE[1]) for x in range(SIZE[0] - 1)]
        require(sum(steps) / len(steps) < 10, f"neighbours differ by {sum(steps) / len(steps):.1f} on average")

    undo_quit(s, app, original, lambda: colours(points, "undone") == shown)
