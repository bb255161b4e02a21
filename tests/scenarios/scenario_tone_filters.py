"""Filter > 色調補正 > レベル補正 (Ctrl+L) and トーンカーブ on a colourful
picture, through real pointer drags on the sliders and the curve the dialogs
paint. Dragging the input black point and the output white point changes the
canvas while the dialog is open; OK applies exactly what the canvas showed,
and the PNG saved then holds every pixel through the levels table the
dialog's values give (computed here from the rule); Ctrl+Z gives back the
original bytes. The tone curve previews when the curve is released: OK again
applies exactly the preview shown, one table for red, green and blue that
maps 128 onto the dragged point's 200; Ctrl+Z gives the original back.
Double-clicking the object window's second histogram row opens the levels
dialog showing the RGB histograms, the first row the default ones."""
import os

from filters import FILE_MENU, save_png, start_on
from kwscenario import grid_lines, require, shown_differences
from PIL import Image

SIZE = (160, 120)
LEVELS = "レベル補正"
CURVE = "トーンカーブ"
OBJECT_WINDOW = "レイヤー情報/ Bitmap"
GREY_BLOCK = (100, 80, 140, 110)  # x0, y0, x1, y1 of a mid-grey (128) block
# The dialogs' painted controls, in their clients' coordinates.
INPUT_Y, OUTPUT_Y, SLIDER_LEFT, SLIDER_RIGHT = 118, 146, 44, 299
EDITOR = (4, 4)


def picture():
    """A blank band along the top and left edges (where the canvas grid is
    read), ramps in red and green, a pattern in blue, and a mid-grey block."""
    image = Image.new("RGB", SIZE, "white")
    for y in range(6, SIZE[1]):
        for x in range(6, SIZE[0]):
            image.putpixel((x, y), (x * 255 // 159, y * 255 // 119, (x + y) * 3 % 256))
    x0, y0, x1, y1 = GREY_BLOCK
    for y in range(y0, y1):
        for x in range(x0, x1):
            image.putpixel((x, y), (128, 128, 128))
    return image


def levels_table(low, high, out_low, out_high):
    """The levels at gamma 1: the value held within low .. high, scaled onto
    out_low .. out_high, truncated."""
    return [int(out_low + (out_high - out_low) * ((min(max(i, low), high) - low) / (high - low)))
            for i in range(256)]


def through(image, tables):
    out = image.copy()
    out.putdata([tuple(t[c] for t, c in zip(tables, p)) for p in image.getdata()])
    return out


def client_of(window):
    return next(c for c in window.children if c.cls == "QWidget")


def levels_values(dialog):
    """The five thumb values the dialog's edits show (input low, mid, high;
    output low, high) and its gamma label."""
    edits = sorted(dialog.find_all(cls="QLineEdit"), key=lambda n: (n.rect[1], n.rect[0]))
    require(len(edits) == 5, f"the levels dialog shows {len(edits)} value boxes")
    gamma = next((t for t in dialog.texts() if t.startswith("ガンマ")), None)
    return [int(e.get("text")) for e in edits], gamma


def run(s):
    original = picture()
    original.save(os.path.join(s.docs, "ramps.png"))

    with s.step("start with the picture"):
        app, origin, opened = start_on(s, "ramps.png", SIZE)
        cols, rows = grid_lines(opened, origin, SIZE)
        require(not shown_differences(opened, origin, original, cols, rows), "the canvas does not show the picture")

    def canvas_differs_from(image, label):
        return shown_differences(s.settled_screen(app, label), origin, image, cols, rows)

    def wait_canvas(image, what):
        s.wait(lambda: not canvas_differs_from(image, what), what,
               describe=lambda: f"first differences {canvas_differs_from(image, what)[:3]}")

    with s.step("Ctrl+L: dragging the black point and the output white point previews the levels"):
        s.key(app, "ctrl+l")
        dialog = s.wait_dump(app, lambda d: d.modal_window(LEVELS), f"the dialog {LEVELS!r}")
        values, gamma = levels_values(dialog)
        require(values == [0, 128, 255, 0, 255] and gamma == "ガンマ: 1.00", f"it opens at {values}, {gamma!r}")
        c = client_of(dialog)
        x0, y0 = c["x"], c["y"]
        s.drag([(x0 + SLIDER_LEFT + 1, y0 + INPUT_Y), (x0 + SLIDER_LEFT + 30, y0 + INPUT_Y),
                (x0 + SLIDER_LEFT + 60, y0 + INPUT_Y)])
        s.drag([(x0 + SLIDER_RIGHT - 1, y0 + OUTPUT_Y), (x0 + SLIDER_RIGHT - 40, y0 + OUTPUT_Y),
                (x0 + SLIDER_RIGHT - 70, y0 + OUTPUT_Y)])
        # The box follows the drag's moves one by one: wait for where the drag ended, not its first step.
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and levels_values(w)[0][4] <= 210 else None)(
            d.modal_window(LEVELS)), "the output white box to follow the drag")
        values, gamma = levels_values(dialog)
        low, mid, high, out_low, out_high = values
        require(40 <= low <= 80 and high == 255 and out_low == 0 and 150 <= out_high <= 210,
                f"the drags left the values at {values}")
        require(gamma == "ガンマ: 1.00", f"moving the black point alone keeps the gamma, not {gamma!r}")
        table = levels_table(low, high, out_low, out_high)
        expected = through(original, [table, table, table])
        wait_canvas(expected, "the canvas to show the levels")
        shown = s.settled_screen(app, "levels previewed")

    def apply_as_shown(dialog, title, name, shown):
        """OK, then the document saved: what it holds is what the canvas showed."""
        s.press_button(app, dialog, "OK")
        s.wait(lambda: app.dump().modal_window(title) is None, "the dialog to close")
        saved = save_png(s, app, name)
        require(not shown_differences(shown, origin, saved, cols, rows), f"the applied {title} differs from the preview")
        return saved

    with s.step("OK: the saved picture is what the canvas showed, through the levels table"):
        saved = apply_as_shown(dialog, LEVELS, "levels.png", shown)
        require(saved.tobytes() == expected.tobytes(), "the saved pixels are not the levels of the picture")

    with s.step("Ctrl+Z: the original pixels again"):
        s.key(app, "ctrl+z")
        wait_canvas(original, "the canvas to show the picture again")
        back = save_png(s, app, "levels-undone.png")
        require(back.tobytes() == original.tobytes(), "the undone picture differs from the original")

    with s.step("トーンカーブ: dragging the curve previews on the release"):
        s.choose(app, "フィルタ(&T)", "色調補正(&C)", "トーンカーブ(&V)...")
        dialog = s.wait_dump(app, lambda d: d.modal_window(CURVE), f"the dialog {CURVE!r}")
        c = client_of(dialog)
        ex, ey = c["x"] + EDITOR[0], c["y"] + EDITOR[1]
        s.drag([(ex + 128, ey + 255 - 128), (ex + 128, ey + 255 - 160), (ex + 128, ey + 255 - 200)])
        s.wait(lambda: canvas_differs_from(original, "curve previewed"), "the canvas to show the curve")
        shown = s.settled_screen(app, "curve previewed")

    with s.step("OK: the saved picture is the preview, one rising table through (128, 200)"):
        saved = apply_as_shown(dialog, CURVE, "curve.png", shown)
        mapping = {}
        for before, after in zip(original.getdata(), saved.getdata()):
            for v, w in zip(before, after):
                require(mapping.setdefault(v, w) == w, f"{v} became both {mapping[v]} and {w}")
        require(mapping[128] == 200, f"128 became {mapping[128]}, not the dragged point's 200")
        require(mapping[0] == 0 and mapping[255] == 255, "the curve's ends moved")
        require(all(w >= v for v, w in mapping.items()), "the curve drawn above the diagonal darkened a value")

    with s.step("Ctrl+Z: the original pixels again"):
        s.key(app, "ctrl+z")
        wait_canvas(original, "the canvas to show the picture again")

    for row, display in ((1, "RGB"), (0, "デフォルト")):
        with s.step(f"a double-click on the object window's histogram row {row} opens the levels with {display}"):
            window = s.wait_dump(app, lambda d: next((w for w in d.windows if w.get("title") == OBJECT_WINDOW),
                                                     None), f"the window {OBJECT_WINDOW!r}")
            c = client_of(window)
            x, y = c["x"] + 60, c["y"] + 70 * row + 35
            s.double_click(x, y)
            dialog = s.wait_dump(app, lambda d: d.modal_window(LEVELS), f"the dialog {LEVELS!r}")
            combo = dialog.find(cls="QComboBox")
            require(combo.get("text") == display, f"the dialog shows the histogram {combo.get('text')!r}")
            s.press_button(app, dialog, "キャンセル")
            s.wait(lambda: app.dump().modal_window(LEVELS) is None, "the dialog to close")

    with s.step("quit"):
        s.choose(app, FILE_MENU, "終了(&Q)")
        s.wait(lambda: not app.running() or s._ended_or(app, lambda d: d.message_boxes()), "a question or the end")
        if app.running():
            s.answer_message_box(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
