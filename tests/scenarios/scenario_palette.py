"""The palette window: with a palette.xml of three named colours in the
settings folder it shows them as swatches; a click on the second swatch makes
its colour the foreground colour (the colour window's text reads #2050A0 and
the palette names the entry); quitting writes palette.xml back byte for byte
and no file for the empty sets. A damaged paletteA.xml is kept aside with a
message, and the kept copy survives quitting."""
import os

from kwscenario import message_text, require
from strokes import OFF_CANVAS

PALETTE = "パレット"
COLOUR = "カラー"
STRIP = 25  # the button strip above the swatches
CELL = 14
FILE = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        "<Palette>\n"
        '    <Color r="255" g="0" b="0" name="赤"/>\n'
        '    <Color r="32" g="80" b="160" name="blue"/>\n'
        '    <Color r="1" g="2" b="3" name=""/>\n'
        "</Palette>\n").encode("utf-8")


def tool_window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def client_of(window):
    return next(c for c in window.children if c.cls == "QWidget")


def labels(window):
    return window.texts() if window else []


def run(s):
    os.makedirs(s.config_folder, exist_ok=True)
    palette_file = os.path.join(s.config_folder, "palette.xml")
    with open(palette_file, "wb") as out:
        out.write(FILE)

    with s.step("start: the palette window is there"):
        app = s.start()
        s.wait_main_window(app)
        window = s.wait_dump(app, lambda d: tool_window(d, PALETTE), "the palette window")
        s.wait_dump(app, lambda d: "#000000" in labels(tool_window(d, COLOUR)), "the colour text #000000",
                    describe=lambda d: labels(tool_window(d, COLOUR)))
        require(window.find(cls="QComboBox") is not None, "the palette window has no set list")
        s.screenshot("palette shown")

    with s.step("a click on the second swatch makes it the foreground colour"):
        client = client_of(window)
        s.click(client["x"] + CELL + CELL // 2, client["y"] + STRIP + CELL // 2)
        s.move(*OFF_CANVAS)
        s.wait_dump(app, lambda d: "#2050A0" in labels(tool_window(d, COLOUR)), "the colour text #2050A0",
                    describe=lambda d: labels(tool_window(d, COLOUR)))
        s.wait_dump(app, lambda d: "blue" in labels(tool_window(d, PALETTE)), "the palette to name the entry",
                    describe=lambda d: labels(tool_window(d, PALETTE)))
        s.screenshot("blue chosen")

    with s.step("quit: palette.xml is written back as it was, no file for the empty sets"):
        s.quit(app)
        with open(palette_file, "rb") as kept:
            require(kept.read() == FILE, "palette.xml changed")
        leftovers = [n for n in os.listdir(s.config_folder) if n.startswith("palette") and n != "palette.xml"]
        require(not leftovers, f"files of empty sets were written: {leftovers}")
        text = open(os.path.join(s.config_folder, "config.xml"), encoding="utf-8").read()
        require("PaletteWindow" in text, "config.xml lacks PaletteWindow")

    damaged = b'<Palette><Color r="1" g='
    with open(os.path.join(s.config_folder, "paletteA.xml"), "wb") as out:
        out.write(damaged)
    with s.step("start with a damaged paletteA.xml: it is kept aside with a message"):
        app = s.start(label="second start")
        box = s.wait_message_box(app)
        text = message_text(box)
        require("paletteA.xml" in text and "paletteA.xml.bad" in text, f"the message reads {text!r}")
        s.answer_message_box(app, box, "OK")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: tool_window(d, PALETTE), "the palette window")

    with s.step("quit: the kept copy stays, palette.xml too"):
        s.quit(app)
        with open(os.path.join(s.config_folder, "paletteA.xml.bad"), "rb") as kept:
            require(kept.read() == damaged, "the kept copy was changed")
        require(not os.path.exists(os.path.join(s.config_folder, "paletteA.xml")), "paletteA.xml was written")
        with open(palette_file, "rb") as kept:
            require(kept.read() == FILE, "palette.xml changed")
