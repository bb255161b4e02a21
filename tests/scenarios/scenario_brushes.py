"""The brush window: with an empty settings folder it lists the eight default
brushes with the pen chosen; a click on a row chooses that brush; quitting
writes brush.xml with the eight brushes and no file for the empty groups. A
damaged brushA.xml is kept aside with a message, and quitting leaves the
kept copy as it was."""
import os
import xml.etree.ElementTree as ET

from kwscenario import message_text, require

TITLE = "ブラシ"
HEAD = 80  # the head panel with the preview above the list
ROW = 20
TYPES = ["pen", "pen", "air", "wc", "edge", "round", "blur", "erase"]


def brush_window(dump):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == TITLE), None)


def list_area(window):
    """The window's client widget, whose list starts below the head panel."""
    return next(c for c in window.children if c.cls == "QWidget")


def name_label(window):
    return next((t for t in window.texts() if t), "")


def wait_name(s, app, name):
    s.wait_dump(app, lambda d: brush_window(d) and name_label(brush_window(d)) == name,
                f"the brush window to name {name!r}",
                describe=lambda d: f"it names {name_label(brush_window(d)) if brush_window(d) else None!r}")


def run(s):
    brushes = os.path.join(s.config_folder, "brush.xml")
    with s.step("start in an empty settings folder: the pen is chosen"):
        app = s.start()
        s.wait_main_window(app)
        window = s.wait_dump(app, brush_window, "the brush window")
        wait_name(s, app, "ペン")
        require(window.find(cls="QComboBox") is not None, "the brush window has no group box")
        for folder in ("bs", "bb", "pattern/--/thumb", "pattern/E/loop"):
            require(os.path.isdir(os.path.join(s.config_folder, folder)), f"the folder {folder} is missing")
        require(not os.path.exists(brushes), "brush.xml was written at start-up")

    with s.step("a click on the third row chooses the airbrush"):
        area = list_area(window)
        s.click(area["x"] + 40, area["y"] + HEAD + 2 * ROW + ROW // 2)
        wait_name(s, app, "エアブラシ")
        s.screenshot("airbrush chosen")

    with s.step("quit: brush.xml holds the eight brushes"):
        s.quit(app)
        root = ET.parse(brushes).getroot()
        require(root.tag == "Brushes", f"the root is {root.tag}")
        types = [b.get("type") for b in root.findall("Brush")]
        require(types == TYPES, f"the brushes are {types}")
        leftovers = [n for n in os.listdir(s.config_folder) if n.startswith("brush") and n != "brush.xml"]
        require(not leftovers, f"files of empty groups were written: {leftovers}")

    damaged = b"<Brushes><Brush name=\"half"
    with open(os.path.join(s.config_folder, "brushA.xml"), "wb") as out:
        out.write(damaged)
    with s.step("start with a damaged brushA.xml: it is kept aside with a message"):
        app = s.start(label="second start")
        box = s.wait_message_box(app)
        text = message_text(box)
        require("brushA.xml" in text and "brushA.xml.bad" in text, f"the message reads {text!r}")
        s.answer_message_box(app, box, "OK")
        s.wait_main_window(app)
        wait_name(s, app, "ペン")
        with open(os.path.join(s.config_folder, "brushA.xml.bad"), "rb") as kept:
            require(kept.read() == damaged, "the kept copy differs from the damaged file")

    with s.step("quit: the kept copy stays and brush.xml is read again"):
        s.quit(app)
        with open(os.path.join(s.config_folder, "brushA.xml.bad"), "rb") as kept:
            require(kept.read() == damaged, "the kept copy was changed")
        require(not os.path.exists(os.path.join(s.config_folder, "brushA.xml")), "an empty brushA.xml was written")
        types = [b.get("type") for b in ET.parse(brushes).getroot().findall("Brush")]
        require(types == TYPES, f"the brushes are {types}")
