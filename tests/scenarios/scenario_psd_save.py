"""A picture with a stroke and two layers added above it, a stroke on each,
the picture's layer hidden: File > 名前を付けて保存 as layers.psd with the
options dialog's combine box cleared writes three layers, which psd-tools
reads back bottom first with their names, their boxes around their strokes
and the hidden one hidden. Saved again as combined.psd with the box checked,
the file holds one layer whose pixels equal those of the PNG export of the
same document."""
import os

from kwscenario import require
from PIL import Image
from psd_tools import PSDImage
from scenario_layer_window import (LAYER, PANEL_HEIGHT, ROW_HEIGHT, client_of, layer_button, stored_place, tool_window,
                                   wait_rows)
from strokes import OFF_CANVAS, SIZE, STROKES, blank_picture, open_picture

FILE_MENU = "ファイル(&F)"
SAVE_AS = "名前を付けて保存(&A)..."
OPTIONS = "PSD保存オプション"
COMBINE = "レイヤーを統合した状態で保存"
EXPORT = "エクスポート設定"
MARGIN = 20  # the pen's half width and the curve's reach behind a press point (see strokes.check_clear_around)


def combine_box(dialog):
    return next((n for n in dialog.walk() if n.cls == "QCheckBox" and n.get("text") == COMBINE), None)


def save_psd(s, app, name, combine):
    """Save As with a .psd name; the options dialog's combine box set, OK."""
    s.choose(app, FILE_MENU, SAVE_AS)
    s.file_dialog_enter(app, name)
    dialog = s.wait_dump(app, lambda d: d.modal_window(OPTIONS), f"the dialog {OPTIONS!r}")
    box = combine_box(dialog)
    require(box is not None and box.get("enabled", True), f"the dialog offers no combine box to use: {box}")
    if bool(box.get("checked")) != combine:
        s.click(box.rect[0] + 8, box.center[1])  # on the mark
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and bool(combine_box(w).get("checked")) == combine
                                             else None)(d.modal_window(OPTIONS)), f"the combine box set to {combine}")
    s.screenshot(f"options for {name}")
    s.press_button(app, dialog, "OK")
    s.wait_dump(app, lambda d: d.modal_window(OPTIONS) is None, f"the dialog {OPTIONS!r} to close")
    path = os.path.join(s.docs, name)
    s.wait_file(path)
    return path


def around(stroke):
    """The box a stroke's pixels lie in: its end points widened by the margin, inside the canvas."""
    xs = [x for x, _ in stroke]
    ys = [y for _, y in stroke]
    return (max(0, min(xs) - MARGIN), max(0, min(ys) - MARGIN),
            min(SIZE[0], max(xs) + MARGIN), min(SIZE[1], max(ys) + MARGIN))


def inside(box, bounds):
    return bounds[0] <= box[0] and bounds[1] <= box[1] and box[2] <= bounds[2] and box[3] <= bounds[3]


def same_pixels(a, b):
    """None when two RGBA images are equal where either is not fully transparent, else where they differ."""
    diff = [(x, y) for y in range(a.height) for x in range(a.width)
            if a.getpixel((x, y)) != b.getpixel((x, y)) and (a.getpixel((x, y))[3] or b.getpixel((x, y))[3])]
    return None if not diff else f"{len(diff)} pixels differ, e.g. {[(p, a.getpixel(p), b.getpixel(p)) for p in diff[:3]]}"


def run(s):
    blank_picture(s.docs)
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        # At the right edge, tall enough for three rows and the grey below them; the
        # windows that open left of it then leave the screen's middle to the dialogs.
        f.write(stored_place(1040, 560, height=400))
    with s.step("start on the picture and stroke it"):
        app, canvas = open_picture(s, "blank.png")
        canvas.draw(1)
        canvas.wait_shows([1], "the first stroke")

    for count in (2, 3):
        with s.step(f"the layer window's button adds layer {count}, which gets stroke {count}"):
            s.click(*layer_button(app, "32").center)
            s.move(*OFF_CANVAS)
            wait_rows(s, app, count, f"the list to show {count} rows")
            canvas.draw(count)
            canvas.wait_shows(list(range(1, count + 1)), f"strokes 1 to {count}")

    with s.step("the picture's layer, the bottom row, hidden"):
        client = client_of(tool_window(app.dump(), LAYER))
        s.click(client["x"] + 8, client["y"] + PANEL_HEIGHT + 2 * ROW_HEIGHT + 15)
        s.move(*OFF_CANVAS)
        canvas.wait_shows([2, 3], "the first stroke hidden with its layer")

    with s.step("Save As layers.psd, layers kept: psd-tools reads the three layers"):
        path = save_psd(s, app, "layers.psd", combine=False)
        psd = PSDImage.open(path)
        require((psd.width, psd.height) == SIZE, f"the file is {psd.width} x {psd.height}")
        layers = list(psd)
        require(len(layers) == 3, f"psd-tools reads {len(layers)} layers")
        # A name without a Unicode copy comes back as Mac Roman text: its bytes are the program's Shift_JIS.
        names = [layer.name.encode("macroman").decode("shift_jis") for layer in layers]
        require(names == ["レイヤー1", "レイヤー2", "レイヤー3"], f"the layers are named {names}, not as the layer window "
                "names them")
        require(layers[0].bbox == (0, 0) + SIZE, f"the picture's layer covers {layers[0].bbox}")
        require([layer.visible for layer in layers] == [False, True, True],
                f"visible: {[layer.visible for layer in layers]}")
        for number in (2, 3):
            box = layers[number - 1].bbox
            require(box[2] > box[0] and inside(box, around(STROKES[number - 1])),
                    f"layer {number} ({names[number - 1]}) covers {box}, not the box around stroke {number}")
        require(all(layer.opacity == 255 and not layer.clipping_layer for layer in layers),
                f"opacity {[layer.opacity for layer in layers]}")

    with s.step("Save As combined.psd, layers combined: one layer"):
        path = save_psd(s, app, "combined.psd", combine=True)
        combined = list(PSDImage.open(path))
        require(len(combined) == 1, f"psd-tools reads {len(combined)} layers")
        layer = combined[0]
        require(inside(layer.bbox, (0, 0) + SIZE), f"the layer covers {layer.bbox}")

    with s.step("Save As combined.png: its pixels are the combined layer's"):
        s.choose(app, FILE_MENU, SAVE_AS)
        s.file_dialog_enter(app, "combined.png")
        s.answer_message_box(app, s.wait_message_box(app), "OK")  # the layers are flattened
        options = s.wait_dump(app, lambda d: d.modal_window(EXPORT), f"the dialog {EXPORT!r}")
        s.press_button(app, options, "OK")
        png = os.path.join(s.docs, "combined.png")
        s.wait_file(png)
        with Image.open(png) as image:
            exported = image.convert("RGBA")
        left, top, right, bottom = layer.bbox
        outside = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0])
                   if not (left <= x < right and top <= y < bottom) and exported.getpixel((x, y))[3]]
        require(not outside, f"the PNG shows {len(outside)} pixels outside the layer's box, e.g. {outside[:4]}")
        problem = same_pixels(layer.topil().convert("RGBA"), exported.crop(layer.bbox))
        require(problem is None, f"the combined layer and the PNG export: {problem}")
        require(exported.getpixel((100, 30))[3] == 0, "the hidden stroke shows in the export")

    with s.step("quit without saving"):
        s.choose(app, FILE_MENU, "終了(&Q)")
        s.press_button(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
