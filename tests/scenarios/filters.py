"""What the filter scenarios share: a picture of coloured bands, points on
it away from the canvas's millimetre grid, opening a filter's dialog from the
Filter menu, saving the picture (of one layer or several) as PNG, and the filters' integer formulas
computed here, independently of the program, to compare its output with."""
import math
import os

from kwscenario import differing_pixels, message_text, require
from PIL import Image
from strokes import OFF_CANVAS

FILTER_MENU = "フィルタ(&T)"
FILE_MENU = "ファイル(&F)"
SAVE_AS = "名前を付けて保存(&A)..."
EXPORT = "エクスポート設定"
COMBINE_QUESTION = "レイヤー統合状態で保存されますがよろしいですか？"
# Horizontal bands of colours, each with a dark and a light half.
BANDS = [(220, 40, 40), (40, 200, 60), (30, 60, 210), (230, 200, 30), (128, 128, 128), (150, 40, 190)]


def bands_picture(size):
    image = Image.new("RGB", size)
    height = size[1] // len(BANDS)
    for i, colour in enumerate(BANDS):
        for y in range(i * height, (i + 1) * height):
            for x in range(size[0]):
                shade = colour if x < size[0] // 2 else tuple(c // 2 + 60 for c in colour)
                image.putpixel((x, y), shade)
    return image


def off_grid(size, points, dpi=600):
    """The points that lie at least two pixels from the lines of the
    millimetre grid the canvas shows by default, on a page of dpi (600 when
    the picture gives none)."""
    grid = dpi / 25.4

    def clear(v):
        return min(abs(v - k * grid) for k in range(int(max(size) / grid) + 2)) >= 2
    return [(x, y) for x, y in points if clear(x) and clear(y)]


def save_png(s, app, name):
    """File > 名前を付けて保存 as a PNG in the documents folder; its RGB pixels.
    A document of several layers is first asked whether to save it combined: OK."""
    path = os.path.join(s.docs, name)
    s.choose(app, FILE_MENU, SAVE_AS)
    s.wait_dump(app, lambda d: d.file_dialogs(), "the file dialog")
    s.file_dialog_enter(app, name)
    s.wait(lambda: os.path.exists(path) or app.dump().modal_window(EXPORT) or app.dump().message_boxes(),
           f"{name}, the dialog {EXPORT!r} or the question to combine the layers")
    box = (app.dump().message_boxes() or [None])[0]
    if box is not None:
        require(message_text(box) == COMBINE_QUESTION, f"saving {name} asked {message_text(box)!r}")
        s.answer_message_box(app, box, "OK")
    # The export options come only when the picture's own settings ask for them.
    s.wait(lambda: os.path.exists(path) or app.dump().modal_window(EXPORT), f"{name} or the dialog {EXPORT!r}")
    options = app.dump().modal_window(EXPORT)
    if options:
        s.press_button(app, options, "OK")
    s.wait_file(path)
    s.wait(lambda: not app.dump().modal_window(EXPORT) and not app.dump().file_dialogs(), "the dialogs to close")
    with Image.open(path) as image:
        return image.convert("RGB").copy()


def start_on(s, name, size):
    """Starts the program on the picture name in the documents folder and
    waits for its window, the pointer off the canvas; the program, the
    canvas's origin on the screen and that settled screen."""
    app = s.start(name)
    s.wait_main_window(app)
    s.wait_dump(app, lambda d: d.active_document(), "the picture's window")
    s.move(*OFF_CANVAS)
    screen = s.settled_screen(app, "opened")
    return app, s.canvas_origin(app, size, screen), screen


def start_on_bands(s, original, points):
    """The first step of the scenarios on coloured bands: the program on
    bands.png (original, saved here), its canvas showing the picture at
    points. The program, a reader of the canvas's colours and the colours it
    showed at points."""
    original.save(os.path.join(s.docs, "bands.png"))
    with s.step("start with the picture"):
        app, origin, _ = start_on(s, "bands.png", original.size)
        colours = canvas_reader(s, app, origin)
        shown = colours(points, "the picture")
        require(shown == [original.getpixel(p) for p in points], f"the canvas shows {shown}")
    return app, colours, shown


def open_filter(s, app, submenu, item, title):
    """フィルタ > submenu > item; the dialog's node once it shows."""
    s.choose(app, FILTER_MENU, submenu, item)
    return s.wait_dump(app, lambda d: d.modal_window(title), f"the dialog {title!r}")


def canvas_reader(s, app, origin):
    """A function giving the canvas's colours at document points, from a
    settled screenshot."""
    def colours(points, label):
        screen = s.settled_screen(app, label).convert("RGB")
        return [screen.getpixel((origin[0] + x, origin[1] + y)) for x, y in points]
    return colours


def slider_value_label(dialog, slider):
    """The label right of a slider, on its row."""
    row = slider.rect
    labels = [n for n in dialog.find_all(cls="QLabel")
              if abs(n.rect[1] + n.rect[3] // 2 - (row[1] + row[3] // 2)) < 12 and n.rect[0] > row[0] + row[2] // 2]
    require(labels, "no value label beside the slider")
    return labels[0].get("text")


# --- Reference formulas, on lists of rows of (r, g, b, a) ------------------

def rgba_rows(image):
    rgba = image.convert("RGBA")
    w, h = rgba.size
    return [[rgba.getpixel((x, y)) for x in range(w)] for y in range(h)]


def rgb_image(rows):
    image = Image.new("RGB", (len(rows[0]), len(rows)))
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            image.putpixel((x, y), p[:3])
    return image


def gauss_weights(sigma):
    return [int(64.0 * math.exp(-(i * i) / (2.0 * sigma * sigma))) for i in range(int(sigma * 3.0) + 1)]


def _gauss_line(line, weights):
    half, n, out = len(weights) - 1, len(line), []
    for x in range(n):
        w_sum = sa = sr = sg = sb = 0
        for k in range(max(-half, -x), min(half, n - 1 - x) + 1):
            w, p = weights[abs(k)], line[x + k]
            w_sum += w
            aw = w * p[3]
            sa, sr, sg, sb = sa + aw, sr + aw * p[0], sg + aw * p[1], sb + aw * p[2]
        out.append((0, 0, 0, 0) if sa == 0 else (sr // sa, sg // sa, sb // sa, sa // w_sum))
    return out


def gauss_blur(rows, sigma):
    """The separable blur of a whole picture without a selection: rows, then
    columns, each alpha-weighted; a row or column all 0 is left as it was."""
    weights = gauss_weights(sigma)
    temp = [row if not any(any(p) for p in row) else _gauss_line(row, weights) for row in rows]
    out = [list(row) for row in rows]
    for x in range(len(rows[0])):
        column = [temp[y][x] for y in range(len(rows))]
        if any(any(p) for p in column):
            for y, p in enumerate(_gauss_line(column, weights)):
                out[y][x] = p
    return out


def mosaic(rows, cw, ch):
    """Cells of cw x ch on the picture's grid without a selection: alpha the
    mean alpha, colour weighed by alpha, 0 where every pixel is transparent."""
    h, w = len(rows), len(rows[0])
    out = [list(row) for row in rows]
    for cy in range(0, h, ch):
        for cx in range(0, w, cw):
            cell = [rows[y][x] for y in range(cy, min(cy + ch, h)) for x in range(cx, min(cx + cw, w))]
            sa = sum(p[3] for p in cell)
            value = (0, 0, 0, 0) if sa == 0 else tuple(sum(p[3] * p[c] for p in cell) // sa for c in range(3)) + (
                sa // len(cell),)
            for y in range(cy, min(cy + ch, h)):
                for x in range(cx, min(cx + cw, w)):
                    out[y][x] = value
    return out


def motion_blur(rows, strength, angle):
    """The motion blur of a picture whose tiles are all present: 4 strength + 1
    samples half a pixel apart, ((d k) >> 16) + x with d = trunc(cos or
    sin x 32768), those inside the picture averaged by alpha."""
    h, w = len(rows), len(rows[0])
    dx, dy, n = int(math.cos(angle) * 32768), int(math.sin(angle) * 32768), int(2 * strength)
    offsets = [((dx * k) >> 16, (dy * k) >> 16) for k in range(-n, n + 1)]
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            cell = [rows[y + oy][x + ox] for ox, oy in offsets if 0 <= x + ox < w and 0 <= y + oy < h]
            sa = sum(p[3] for p in cell)
            row.append((0, 0, 0, 0) if sa == 0 else tuple(sum(p[3] * p[c] for p in cell) // sa for c in range(3)) +
                       (sa // len(cell),))
        out.append(row)
    return out


def check_box(dialog, caption):
    """The dialog's check box whose text starts with caption."""
    box = next((n for n in dialog.walk() if n.cls == "QCheckBox" and n.get("text", "").startswith(caption)), None)
    require(box is not None, f"the dialog has no check box {caption!r}")
    return box


def sized(dialog, w, h):
    """The dialog's widgets of exactly w x h (its paint boxes)."""
    return [n for n in dialog.walk() if n.rect[2:] == (w, h)]


def radial_blur(rows, strength, cx, cy):
    """The radial blur of a picture whose tiles are all present: at distance
    t of the diagonal (at most 1), 4 strength t + 1 samples half a pixel apart
    along the line from the centre, those inside averaged by alpha; 0 for
    counted samples all transparent."""
    h, w = len(rows), len(rows[0])
    diagonal = math.sqrt(w * w + h * h)
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            vx, vy = x - cx, y - cy
            length = math.sqrt(vx * vx + vy * vy)
            n = int(2 * strength * min(length / diagonal, 1.0))
            dx, dy = (int(vx / length * 32768), int(vy / length * 32768)) if length > 0 else (0, 0)
            cell = [rows[y + ((dy * k) >> 16)][x + ((dx * k) >> 16)] for k in range(-n, n + 1)
                    if 0 <= x + ((dx * k) >> 16) < w and 0 <= y + ((dy * k) >> 16) < h]
            sa = sum(p[3] for p in cell)
            row.append((0, 0, 0, 0) if sa == 0 else tuple(sum(p[3] * p[c] for p in cell) // sa for c in range(3)) +
                       (sa // len(cell),))
        out.append(row)
    return out


def ok_undo_quit(s, app, dialog, title, what, expected, original, shows_original, check_saved=None):
    """OK on the filter's dialog: the saved picture equals expected (an RGB
    image) pixel by pixel, and passes check_saved when given; Ctrl+Z: the
    canvas (shows_original()) and the saved picture are the original again;
    then quit."""
    with s.step(f"OK: the saved picture is {what} pixel by pixel"):
        s.press_button(app, dialog, "OK")
        s.wait(lambda: app.dump().modal_window(title) is None, "the dialog to close")
        saved = save_png(s, app, "filtered.png")
        wrong = differing_pixels(saved, expected)
        require(not wrong, f"{len(wrong)} pixels differ from {what}, first at {wrong[:3]}: "
                f"{[saved.getpixel(p) for p in wrong[:3]]} for {[expected.getpixel(p) for p in wrong[:3]]}")
        if check_saved:
            check_saved(saved)
    undo_quit(s, app, original, shows_original)


def undo_quit(s, app, original, shows_original):
    """Ctrl+Z: the canvas (shows_original()) and the saved picture are the
    original again; then quit."""
    with s.step("Ctrl+Z: the original pixels again"):
        s.key(app, "ctrl+z")
        s.wait(shows_original, "the canvas to show the picture again")
        back = save_png(s, app, "undone.png")
        require(back.tobytes() == original.tobytes(), "the undone picture differs from the original")

    with s.step("quit"):
        s.quit(app)
