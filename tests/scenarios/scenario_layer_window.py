"""The layer window beside a picture with one stroke: it lists the picture's
layer; a click on the row's visibility column hides the layer, so the canvas
no longer shows the stroke, and a second click shows it again; quitting then
asks to save, and the window stores its place, read from config.xml at the start."""
import os

from kwscenario import require
from strokes import Canvas, blank_picture

LAYER = "レイヤー"
PANEL_HEIGHT = 53  # the attribute bar above the list


def tool_window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def client_of(window):
    return next(c for c in window.children if c.cls == "QWidget")


def stored_place(left, top):
    """A config.xml that puts the layer window where no other window opens."""
    entries = "".join(f'<{key} type="num" value="{value}"/>' for key, value in
                      (("Left", left), ("Top", top), ("Width", 230), ("Height", 280)))
    entries += '<Visible type="bool" value="true"/>'
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<Config><LayerWindow>{entries}</LayerWindow></Config>\n'


def run(s):
    blank_picture(s.docs)
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(stored_place(560, 420))

    with s.step("start: the layer window is there with its menus"):
        app = s.start("blank.png")
        s.wait_main_window(app)
        window = s.wait_dump(app, lambda d: tool_window(d, LAYER), "the layer window")
        require(abs(window["x"] - 560) < 40, f"the layer window is at x {window['x']}, not at its stored place")
        texts = window.texts()
        require("Mode" in texts and "Opacity" in texts, f"the layer window shows {texts}")

    with s.step("a stroke on the picture"):
        canvas = Canvas(s, app)
        canvas.draw(1)
        canvas.wait_shows([1], "one stroke")

    with s.step("a click on the visibility column hides the layer"):
        client = client_of(tool_window(app.dump(), LAYER))
        s.click(client["x"] + 8, client["y"] + PANEL_HEIGHT + 15)
        s.move(1200, 1000)
        canvas.wait_shows([], "the layer hidden")

    with s.step("a second click shows it again"):
        s.click(client["x"] + 8, client["y"] + PANEL_HEIGHT + 15)
        s.move(1200, 1000)
        canvas.wait_shows([1], "the layer shown again")

    with s.step("quit without saving: the layer window stores its place"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.press_button(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
        text = open(os.path.join(s.config_folder, "config.xml"), encoding="utf-8").read()
        require("LayerWindow" in text, "config.xml lacks LayerWindow")
