"""The snap settings window beside an open picture: it names both modes off;
a click on the parallel pad and on the grid pad sets them, as its status
line tells; Snap > store asks a name, and the menu then lists the stored
snap first; the stored snap is saved with the document, so quitting asks
to save it; quitting stores where the window was."""
import os
import xml.etree.ElementTree as ET

from kwscenario import message_text, require
from PIL import Image

TITLE = "スナップ設定"


def snap_window(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TITLE), None)


def pads_of(window):
    """The window's client, where the pads are drawn."""
    return next(c for c in window.children if c.cls == "QWidget")


def status_of(window):
    bar = window.find(cls="QStatusBar")
    return bar.get("text", "") if bar else None


def wait_status(s, app, text):
    s.wait_dump(app, lambda d: snap_window(d) and status_of(snap_window(d)) == text,
                f"the snap window's status line to read {text!r}",
                describe=lambda d: f"it reads {status_of(snap_window(d)) if snap_window(d) else None!r}")


def run(s):
    Image.new("RGB", (120, 90), (255, 255, 255)).save(os.path.join(s.docs, "white.png"))

    with s.step("start: the snap window shows both modes off"):
        app = s.start("white.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        window = s.wait_dump(app, snap_window, "the snap window")
        wait_status(s, app, "ブラシ: off / 図形: off")
        pads = pads_of(window)

    with s.step("a click on the parallel pad sets the parallel snap"):
        s.click(pads["x"] + 64 + 9, pads["y"] + 8 + 9)
        wait_status(s, app, "ブラシ: 平行線 / 図形: off")

    with s.step("a click on the grid pad sets the grid snap"):
        s.click(pads["x"] + 64 + 9, pads["y"] + 32 + 9)
        wait_status(s, app, "ブラシ: 平行線 / 図形: グリッド")
        s.screenshot("parallel and grid")

    with s.step("Snap > store asks a name"):
        s.choose(app, "スナップ(&N)", "ブラシスナップの保存(&S)")
        dialog = s.wait_dump(app, lambda d: next((w for w in d.windows if w.get("title") == "名前の設定"), None),
                             "the name dialog")
        s.key(app, "ctrl+a")
        s.type(app, "guide")
        s.press_button(app, dialog, "OK")
        s.wait_dump(app, lambda d: not any(w.get("title") == "名前の設定" for w in d.windows),
                    "the name dialog to close")

    with s.step("the Snap menu lists the stored snap first"):
        menu = s.open_menu(app, "スナップ(&N)")
        shown = [i["text"] for i in menu.items() if not i["separator"]]
        require(shown == ["ブラシスナップの保存(&S)", "&1 平行線 : guide"], f"the Snap menu shows {shown}")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menu to close")

    with s.step("quit asks to save the stored snap; the snap window's place is stored"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        require("保存" in message_text(box), f"the question reads {message_text(box)!r}")
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
        root = ET.parse(os.path.join(s.config_folder, "config.xml")).getroot()
        require("AlignWindow" in ET.tostring(root, encoding="unicode"), "config.xml has no AlignWindow section")
