"""The layer window beside a picture with one stroke: it lists the picture's
layer; a click on the row's visibility column hides the layer, so the canvas
no longer shows the stroke, and a second click shows it again. Its bottom
button adds a layer above it, its remove button asks and deletes it again,
and a double-click on the row opens the property dialog, which renames the
layer. Quitting then asks to save, and the window stores its place, read
from config.xml at the start."""
import os

from kwscenario import message_text, require
from strokes import Canvas, blank_picture

LAYER = "レイヤー"
PANEL_HEIGHT = 53  # the attribute bar above the list
ROW_HEIGHT = 50
LIST_GREY = (128, 128, 128)  # the list's background below the last row
PROPERTY = "レイヤー属性"
BAR_LEFT, BAR_TOP = 50, 30  # the opacity bar in the attribute bar


def tool_window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def client_of(window):
    return next(c for c in window.children if c.cls == "QWidget")


def rows_shown(s, client):
    """How many rows the layer list paints, read from the screen."""
    screen = s.screen("rows")
    rows = 0
    while rows < 5 and screen.getpixel((client["x"] + 120, client["y"] + PANEL_HEIGHT + rows * ROW_HEIGHT + 25)) \
            != LIST_GREY:
        rows += 1
    return rows


def wait_rows(s, app, count, what):
    client = client_of(tool_window(app.dump(), LAYER))
    s.wait(lambda: rows_shown(s, client) == count, what,
           describe=lambda: f"the list shows {rows_shown(s, client)} rows")


def layer_button(app, glyph):
    window = tool_window(app.dump(), LAYER)
    button = next((b for b in window.walk() if b.get("text") == glyph), None)
    require(button is not None, f"the layer window has no button {glyph!r}")
    require(button.get("enabled", True), f"the layer window's button {glyph!r} is disabled")
    return button


def property_dialog(dump):
    return dump.modal_window(PROPERTY)


def convert_layer(s, app, item, kind):
    """The layer window's 変換 > item, its question answered OK; waits for
    the current layer to be of kind (0 1-bit, 1 8-bit)."""
    s.choose_in(app, lambda d: tool_window(d, LAYER), "変換(&C)", item)
    s.answer_message_box(app, s.wait_message_box(app), "OK")
    s.wait_dump(app, lambda d: ((d.active_document() or {}).get("document") or {}).get("layerKind") == kind,
                f"a layer of kind {kind}")


def stored_place(left, top, height=280):
    """A config.xml that puts the layer window where no other window opens;
    the object and brush windows then open left of it, right of the canvas."""
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", left), ("Top", top), ("Width", 230), ("Height", height)))
    entries += '<Visible type="bool" value="true"/>'
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Config><LayerWindow>{entries}</LayerWindow></Config>\n'


def run(s):
    blank_picture(s.docs)
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(stored_place(800, 600))

    with s.step("start: the layer window is there with its menus"):
        app = s.start("blank.png")
        s.wait_main_window(app)
        window = s.wait_dump(app, lambda d: tool_window(d, LAYER), "the layer window")
        require(abs(window["x"] - 800) < 40, f"the layer window is at x {window['x']}, not at its stored place")
        texts = window.texts()
        require("Mode" in texts and "Opacity" in texts, f"the layer window shows {texts}")

    with s.step("a stroke on the picture"):
        canvas = Canvas(s, app)
        canvas.draw(1)
        canvas.wait_shows([1], "one stroke")

    with s.step("the opacity bar's left end hides the stroke; 取り消し brings the bar back to 100%"):
        client = client_of(tool_window(app.dump(), LAYER))
        s.click(client["x"] + BAR_LEFT, client["y"] + BAR_TOP + 8)
        s.move(1200, 1000)
        canvas.wait_shows([], "the layer at opacity 0")
        s.wait_dump(app, lambda d: "0%" in tool_window(d, LAYER).texts(), "the label 0%",
                    describe=lambda d: f"the layer window shows {tool_window(d, LAYER).texts()}")
        s.choose(app, "編集(&E)", "取り消し(&Z)")
        canvas.wait_shows([1], "the stroke back at full opacity")
        s.wait_dump(app, lambda d: "100%" in tool_window(d, LAYER).texts(), "the label 100% after the undo",
                    describe=lambda d: f"the layer window shows {tool_window(d, LAYER).texts()}")
        # Left of the thumb the bar is tinted red; at 0 % it is white.
        middle = s.screen("bar").convert("RGB").getpixel((client["x"] + BAR_LEFT + 40, client["y"] + BAR_TOP + 8))
        require(middle[0] > 230 and 150 < middle[1] < 230, f"the bar's middle is {middle}, not the tint of 100%")

    with s.step("a click on the visibility column hides the layer"):
        client = client_of(tool_window(app.dump(), LAYER))
        s.click(client["x"] + 8, client["y"] + PANEL_HEIGHT + 15)
        s.move(1200, 1000)
        canvas.wait_shows([], "the layer hidden")

    with s.step("a second click shows it again"):
        s.click(client["x"] + 8, client["y"] + PANEL_HEIGHT + 15)
        s.move(1200, 1000)
        canvas.wait_shows([1], "the layer shown again")

    with s.step("the bottom button adds a layer above the stroke's"):
        wait_rows(s, app, 1, "the list to show one row")
        s.click(*layer_button(app, "32").center)
        s.move(1200, 1000)
        wait_rows(s, app, 2, "the list to show two rows")
        canvas.wait_shows([1], "the stroke under the empty new layer")

    with s.step("the remove button asks, then deletes the new layer"):
        s.click(*layer_button(app, "×").center)
        box = s.wait_message_box(app)
        require("よろしいですか" in message_text(box), f"the question reads {message_text(box)!r}")
        s.answer_message_box(app, box, "OK")
        s.move(1200, 1000)
        wait_rows(s, app, 1, "the list to show one row again")
        canvas.wait_shows([1], "the stroke's layer kept")

    with s.step("a double-click on the row opens the property dialog, which renames the layer"):
        client = client_of(tool_window(app.dump(), LAYER))
        row = (client["x"] + 120, client["y"] + PANEL_HEIGHT + 25)
        s.double_click(*row)
        dialog = s.wait_dump(app, property_dialog, "the property dialog")
        s.key(app, "ctrl+a")
        s.type(app, "Ink")
        s.press_button(app, dialog, "OK")
        s.wait(lambda: property_dialog(app.dump()) is None, "the dialog to close")
        s.double_click(*row)
        dialog = s.wait_dump(app, property_dialog, "the property dialog again")
        name = next((e.get("text") for e in dialog.walk() if e.cls == "QLineEdit"), None)
        require(name == "Ink", f"the dialog shows the name {name!r}")
        s.press_button(app, dialog, "キャンセル")
        s.wait(lambda: property_dialog(app.dump()) is None, "the dialog to close")
        canvas.wait_shows([1], "the renamed layer as it was")

    with s.step("quit without saving: the layer window stores its place"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.press_button(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
        text = open(os.path.join(s.config_folder, "config.xml"), encoding="utf-8").read()
        require("LayerWindow" in text, "config.xml lacks LayerWindow")
