"""The tool option window beside a blank picture: it shows the brush's options
at start; choosing the dot brush on the toolbar shows its size box; a stroke
drawn at size 1 is one pixel wide, and after two clicks on the box's up
arrow the next stroke is three pixels wide; the size is stored at quit and
the box shows it again after a restart."""
import os
import xml.etree.ElementTree as ET

from kwscenario import is_dark, require
from strokes import Canvas, blank_picture
from toolwindows import click_slot, tool_window

TITLE = "ツールオプション"
STROKES = [[(20, 40), (180, 40)], [(20, 100), (180, 100)]]


def options(dump):
    return tool_window(dump, TITLE)


def dot_box(dump):
    w = options(dump)
    return w.find(cls="QLineEdit") if w else None


def thickness(canvas, screen, y, x=100):
    region = canvas.region(screen)
    return sum(1 for row in range(y - 8, y + 9) if is_dark(region.getpixel((x, row))))


def run(s):
    blank_picture(s.docs)

    with s.step("start: the option window shows the brush's options"):
        app = s.start("blank.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: options(d) and options(d).find(text="曲線補完"),
                    "the option window with the brush's curve box")
        s.screenshot("brush options")

    with s.step("the dot brush shows its size box at 1"):
        click_slot(s, app, 2)
        box = s.wait_dump(app, lambda d: dot_box(d) if dot_box(d) and dot_box(d).get("text") == "1" else None,
                          "the dot brush's size box reading 1")

    with s.step("a stroke at size 1 is one pixel wide"):
        canvas = Canvas(s, app)
        canvas.draw(1, STROKES)
        s.wait(lambda: thickness(canvas, s.screen("size 1"), 40) == 1, "a stroke one pixel wide",
               describe=lambda: f"it is {thickness(canvas, s.screen('size 1'), 40)} pixels wide")

    with s.step("two clicks on the up arrow make the next stroke three pixels wide"):
        w = options(app.dump())
        arrows = sorted(w.find_all(cls="QToolButton"), key=lambda b: b["y"])
        require(len(arrows) == 2, f"{len(arrows)} arrow buttons are shown, not 2")
        for _ in range(2):
            s.click(*arrows[0].center)
        s.wait_dump(app, lambda d: dot_box(d) and dot_box(d).get("text") == "3", "the size box to read 3")
        canvas.draw(2, STROKES)
        s.wait(lambda: thickness(canvas, s.screen("size 3"), 100) == 3, "a stroke three pixels wide",
               describe=lambda: f"it is {thickness(canvas, s.screen('size 3'), 100)} pixels wide")
        require(thickness(canvas, s.screen("first stroke"), 40) == 1, "the first stroke changed")

    with s.step("quit without saving the picture: the size is stored"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.answer_message_box(app, box, "いいえ(&N)")
        app.wait_exit()
        root = ET.parse(os.path.join(s.config_folder, "config.xml")).getroot()
        section = root.find("ControlWindow")
        require(section is not None, "config.xml has no ControlWindow section")
        dot = section.find("BrushDot")
        require(dot is not None and dot.get("value") == "3", f"BrushDot is {None if dot is None else dot.attrib}")

    with s.step("restart: the dot brush's box shows 3"):
        app = s.start()
        s.wait_main_window(app)
        s.wait_dump(app, options, "the option window")
        click_slot(s, app, 2)
        s.wait_dump(app, lambda d: dot_box(d) and dot_box(d).get("text") == "3", "the size box to read 3 again",
                    describe=lambda d: f"it reads {dot_box(d).get('text') if dot_box(d) else None!r}")
        s.screenshot("dot options after restart")
        s.quit(app)
