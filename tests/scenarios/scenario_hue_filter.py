"""フィルタ > 色調補正 > 色相 by its shortcut Ctrl+U on a colourful picture:
dragging the hue slider turns the colours on the canvas while the dialog is
open; Cancel leaves the canvas as it was; OK applies the shift, and the PNG
saved then holds every pixel turned by the slider's hue, as the integer
hue/saturation/value model computes it; Ctrl+Z gives back the original
pixels byte for byte."""
from filters import BANDS, bands_picture, save_png, start_on_bands, undo_quit
from kwscenario import require

SIZE = (160, 120)
TITLE = "色相・彩度・明度"


def hue_shifted(rgb, degrees):
    """One pixel through the program's integer model: hue in tenths of a degree."""
    r, g, b = rgb
    top, low = max(r, g, b), min(r, g, b)
    v = top
    s = (top - low) * 1000 // top if top else 0
    if s == 0:
        return (v, v, v)
    d = top - low

    def div(a, c):  # integer division toward zero
        return int(a / c)
    if r == top:
        h = div((g - b) * 100, d)
    elif g == top:
        h = div((b - r) * 100, d) + 200
    else:
        h = div((r - g) * 100, d) + 400
    h *= 6
    if h < 0:
        h += 3600
    h += int(degrees * 10)
    if h >= 3600:
        h -= 3600
    sector = h // 600
    f = (h // 6 - sector * 100) * 10
    p = (1000 - s) * v // 1000
    q = v * (1000 - s * f // 1000) // 1000
    t = v * (1000 - s * (1000 - f) // 1000) // 1000
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][sector]


def probes():
    """One point in the dark half of each band, away from the lines of the
    millimetre grid the canvas shows by default."""
    grid = 600 / 25.4
    height = SIZE[1] // len(BANDS)

    def clear(v):
        return min(abs(v - k * grid) for k in range(12))
    return [(12, max(range(i * height + 2, (i + 1) * height - 2), key=clear)) for i in range(len(BANDS))]


def hue_dialog(dump):
    return dump.modal_window(TITLE)


def hue_label(dialog):
    """The hue value the dialog shows: the label right of the first slider."""
    sliders = sorted(dialog.find_all(cls="QSlider"), key=lambda n: n.rect[1])
    require(len(sliders) == 3, f"the dialog shows {len(sliders)} sliders")
    row = sliders[0].rect
    labels = [n for n in dialog.find_all(cls="QLabel")
              if abs(n.rect[1] + n.rect[3] // 2 - (row[1] + row[3] // 2)) < 12 and n.rect[0] > row[0]]
    require(labels, "no value label beside the hue slider")
    return sliders[0], labels[0].get("text")


def run(s):
    original = bands_picture(SIZE)
    points = probes()

    app, colours, shown = start_on_bands(s, original, points)

    with s.step("Ctrl+U opens the dialog; dragging the hue slider turns the canvas"):
        s.key(app, "ctrl+u")
        dialog = s.wait_dump(app, hue_dialog, f"the dialog {TITLE!r}")
        slider, value = hue_label(dialog)
        require(value == "0", f"the hue opens at {value!r}")
        x0, y0, w, h = slider.rect
        s.drag([(x0 + 6, y0 + h // 2), (x0 + w // 4, y0 + h // 2), (x0 + w // 3, y0 + h // 2)])
        s.settled_screen(app, "dragged")  # the label read below is the drag's last value
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and hue_label(w)[1] != "0" else None)(hue_dialog(d)),
                             "the hue label to follow the slider")
        hue = int(hue_label(dialog)[1])
        require(60 <= hue <= 180, f"the drag left the hue at {hue}")
        expected = [hue_shifted(original.getpixel(p), hue) for p in points]
        s.wait(lambda: colours(points, "previewed") == expected, "the canvas to show the turned colours",
               describe=lambda: f"it shows {colours(points, 'previewed')}, not {expected}")

    with s.step("Cancel: the canvas shows the picture again"):
        s.press_button(app, dialog, "キャンセル")
        s.wait(lambda: hue_dialog(app.dump()) is None, "the dialog to close")
        s.wait(lambda: colours(points, "cancelled") == shown, "the canvas to show the picture again")

    with s.step("again with the hue slider moved, OK: the saved picture is turned pixel by pixel"):
        s.key(app, "ctrl+u")
        dialog = s.wait_dump(app, hue_dialog, f"the dialog {TITLE!r}")
        slider, value = hue_label(dialog)
        require(value == "0", f"the dialog opened again at {value!r}, not at 0")
        x0, y0, w, h = slider.rect
        s.drag([(x0 + 6, y0 + h // 2), (x0 + w // 3, y0 + h // 2)])
        s.settled_screen(app, "dragged again")
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and hue_label(w)[1] != "0" else None)(hue_dialog(d)),
                             "the hue label to follow the slider")
        hue = int(hue_label(dialog)[1])
        s.press_button(app, dialog, "OK")
        s.wait(lambda: hue_dialog(app.dump()) is None, "the dialog to close")
        saved = save_png(s, app, "turned.png")
        wrong = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0])
                 if saved.getpixel((x, y)) != hue_shifted(original.getpixel((x, y)), hue)]
        require(not wrong, f"{len(wrong)} pixels differ from the hue shift by {hue}, first at {wrong[:3]}")
        require(saved.tobytes() != original.tobytes(), "the filter changed nothing")

    undo_quit(s, app, original, lambda: colours(points, "undone") == shown)
