"""The toolbar beside an open picture: it starts with the brush framed and its
key "B" in its status line; a click on another tool frames that one and
shows its key (none for a tool without one), a click on the border chooses
nothing; quitting stores where the toolbar was."""
import os
import xml.etree.ElementTree as ET

from kwscenario import require
from PIL import Image

TITLE = "ツール"
FRAME = (0x31, 0x6A, 0xC5)


def toolbar(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TITLE), None)


def grid_of(window):
    """The toolbar's grid: the client widget above its status line."""
    return next(c for c in window.children if c.cls == "QWidget")


def status_of(window):
    bar = window.find(cls="QStatusBar")
    return bar.get("text", "") if bar else None


def slot_corner(grid, slot):
    return grid["x"] + (slot % 2) * 24 + 1, grid["y"] + (slot // 2) * 24 + 1


def framed(screen, grid, slot):
    x, y = slot_corner(grid, slot)
    edges = [(x + i, y) for i in range(2, 22)] + [(x, y + i) for i in range(2, 22)]
    return all(screen.getpixel(p)[:3] == FRAME for p in edges)


def wait_status(s, app, text):
    s.wait_dump(app, lambda d: toolbar(d) and status_of(toolbar(d)) == text,
                f"the toolbar's status line to read {text!r}",
                describe=lambda d: f"it reads {status_of(toolbar(d)) if toolbar(d) else None!r}")


def run(s):
    Image.new("RGB", (120, 90), (255, 255, 255)).save(os.path.join(s.docs, "white.png"))

    with s.step("start: the toolbar shows the brush chosen"):
        app = s.start("white.png")
        s.wait_main_window(app)
        window = s.wait_dump(app, toolbar, "the toolbar window")
        grid = grid_of(window)
        require((grid["w"], grid["h"]) == (50, 362), f"the grid is {grid['w']} x {grid['h']}, not 50 x 362")
        bar = window.find(cls="QStatusBar")
        require(bar["h"] == 19 and bar["y"] == grid["y"] + 362, f"the status line lies at {bar.rect}")
        wait_status(s, app, "B")
        screen = s.screen("brush")
        require(framed(screen, grid, 0), "the brush is not framed")
        require(not framed(screen, grid, 1), "the eraser is framed too")
        # Keep a large copy of the icons to look at.
        x, y = grid["x"], grid["y"]
        screen.crop((x, y, x + 50, y + 362)).resize((200, 1448), Image.NEAREST).save(
            os.path.join(s.scratch, "shots", "toolbar-icons.png"))

    for slot, key, name in ((1, "E", "the eraser"), (12, "G", "the bucket"), (13, "", "the gradation")):
        with s.step(f"a click on {name} frames it and shows its key {key!r}"):
            x, y = slot_corner(grid, slot)
            s.click(x + 12, y + 12)
            wait_status(s, app, key)
            s.move(grid["x"] + 200, grid["y"] + 200)  # away: no hover fading
            s.wait(lambda: framed(s.screen(name), grid, slot), f"{name} to be framed")
            require(not framed(s.screen(name), grid, 0), "the brush is still framed")

    with s.step("a click on the border chooses nothing"):
        s.click(grid["x"], grid["y"] + 30)
        s.move(grid["x"] + 200, grid["y"] + 200)
        require(framed(s.screen("border"), grid, 13), "the gradation lost its frame")
        require(status_of(toolbar(app.dump())) == "", "the status line changed")

    with s.step("quit: the toolbar's place is stored"):
        s.quit(app)
        root = ET.parse(os.path.join(s.config_folder, "config.xml")).getroot()
        text = ET.tostring(root, encoding="unicode")
        require("ToolWindow" in text, "config.xml has no ToolWindow section")
