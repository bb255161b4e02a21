"""フィルタ > ピクセル処理 > ノイズ on a picture of coloured bands: the dialog
opens at strength 32 with RGB chosen; its panel shows the picture with each
channel moved by its own amount in -16 .. 15 while the canvas stays as it
was. グレースケール chosen from the list: the panel's pixels move all three
channels by one amount. OK gives the picture that noise: the PNG saved then
moves every pixel by one amount in -16 .. 15 on all channels, the amounts
vary, and its first row is the panel's (the panel and OK draw from the same
seed); Ctrl+Z gives back the original pixels byte for byte."""
from filters import bands_picture, off_grid, open_filter, save_png, sized, slider_value_label, start_on_bands, undo_quit
from kwscenario import require

SIZE = (160, 120)
TITLE = "ノイズ"
NOISE = ("ピクセル処理(&P)", "ノイズ(&N)...")
PANEL = 150
# The panel centres the picture's first tile (its centre at 64, 64): the
# picture's origin lies at 75 - 64 in the panel, whose border is the frame.
AT = PANEL // 2 - 64
LOW, HIGH = -16, 15


def panel_pixels(s, app, dialog, label):
    """The panel's view of the picture: {(x, y) of the picture: (r, g, b)}."""
    panels = sized(dialog, PANEL, PANEL)
    require(len(panels) == 1, f"the dialog shows {len(panels)} panels")
    x0, y0, _, _ = panels[0].rect
    screen = s.settled_screen(app, label).convert("RGB")
    return {(x, y): screen.getpixel((x0 + AT + x, y0 + AT + y))
            for y in range(SIZE[1]) for x in range(PANEL - 1 - AT)}


def moves(shown, original):
    return {p: tuple(a - b for a, b in zip(c, original.getpixel(p))) for p, c in shown.items()}


def run(s):
    original = bands_picture(SIZE)
    points = off_grid(SIZE, [(x, y) for y in range(5, 120, 10) for x in range(3, 160, 13)])
    require(len(points) >= 20, f"only {len(points)} probe points lie off the grid")

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("the dialog opens at 32: RGB noise in the panel only"):
        dialog = open_filter(s, app, *NOISE, TITLE)
        value = slider_value_label(dialog, dialog.find(cls="QSlider"))
        require(value == "32", f"the dialog opens at strength {value!r}")
        combo = dialog.find(cls="QComboBox")
        require(combo is not None and combo.get("text") == "RGB", "the colour list does not show RGB")
        rgb = moves(panel_pixels(s, app, dialog, "RGB noise"), original)
        out = [p for p, d in rgb.items() if not all(LOW <= v <= HIGH for v in d)]
        require(not out, f"{len(out)} panel pixels moved outside {LOW} .. {HIGH}, first {[rgb[p] for p in out[:3]]}")
        require(sum(1 for d in rgb.values() if len(set(d)) > 1) > len(rgb) // 2,
                "the channels do not move on their own")
        require(colours(points, "the canvas with the dialog") == shown, "the canvas changed")

    with s.step("グレースケール: the panel moves the three channels together"):
        s.click(*combo.center)
        s.key(app, "Down")
        s.key(app, "Return")
        s.wait_dump(app, lambda d: (lambda w: w and w.find(cls="QComboBox").get("text") == "グレースケール")(
            d.modal_window(TITLE)), "the list to show グレースケール")
        panel = panel_pixels(s, app, dialog, "grey noise")
        grey = moves(panel, original)
        mixed = [p for p, d in grey.items() if len(set(d)) != 1 or not LOW <= d[0] <= HIGH]
        require(not mixed, f"{len(mixed)} panel pixels are not grey noise, first {[grey[p] for p in mixed[:3]]}")

    with s.step("OK: grey noise on the picture, its first row the panel's"):
        s.press_button(app, dialog, "OK")
        s.wait(lambda: app.dump().modal_window(TITLE) is None, "the dialog to close")
        saved = save_png(s, app, "noise.png")
        done = moves({(x, y): saved.getpixel((x, y)) for y in range(SIZE[1]) for x in range(SIZE[0])}, original)
        mixed = [p for p, d in done.items() if len(set(d)) != 1 or not LOW <= d[0] <= HIGH]
        require(not mixed, f"{len(mixed)} pixels are not grey noise, first at {mixed[:3]}: {[done[p] for p in mixed[:3]]}")
        amounts = {d[0] for d in done.values()}
        require(len(amounts) >= 24, f"only the amounts {sorted(amounts)} occur")
        first = [x for x in range(PANEL - 1 - AT) if saved.getpixel((x, 0)) != panel[(x, 0)]]
        require(not first, f"the first row differs from the panel's at {first[:5]}")

    undo_quit(s, app, original, lambda: colours(points, "undone") == shown)
