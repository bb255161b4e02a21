"""The brush control window: a click on its diameter bar sets the size of
the brush, and the next stroke on a blank picture is drawn that wide. The
brush window shows its pattern pane while the stamp is chosen. Quitting
stores the control window's place."""
import os
import xml.etree.ElementTree as ET

from kwscenario import is_dark, require
from PIL import Image
from strokes import Canvas, blank_picture
from toolwindows import click_slot, client_of, tool_window

TITLE = "ブラシコントロール"
BAR_LEFT = 83  # the diameter bar: x = 83 + size x 120 / 100, 4 .. 19 high
SIZE = 30


def control_window(dump):
    return tool_window(dump, TITLE)


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture: the brush control window is shown"):
        app = s.start(picture)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        window = s.wait_dump(app, control_window, "the brush control window")

    with s.step(f"a click on the diameter bar sets {SIZE} pixels"):
        area = client_of(window)
        s.click(area["x"] + BAR_LEFT + SIZE * 120 // 100, area["y"] + 10)
        s.screenshot("size set")

    with s.step("the next stroke is drawn that wide"):
        canvas = Canvas(s, app)
        canvas.draw(1)  # along row 30, from x 20 to 180
        last = {}

        def look():
            last["path"] = s.screenshot("stroke", last.get("path"))
            region = canvas.region(Image.open(last["path"]).convert("RGB"))
            column = [y for y in range(0, 70) if y not in canvas.rows and is_dark(region.getpixel((100, y)))]
            last["rows"] = len(column)
            return column if abs(len(column) - SIZE) <= 4 else None
        s.wait(look, f"a stroke about {SIZE} pixels wide", interval=0.3,
               describe=lambda: f"the stroke is {last.get('rows')} pixels wide at x 100")

    with s.step("choosing the stamp shows the brush window's pattern pane"):
        click_slot(s, app, 3)
        s.wait_dump(app, lambda d: tool_window(d, "パターン"), "the brush window captioned パターン")
        s.screenshot("pattern pane")
    with s.step("choosing the brush again shows the brush pane"):
        click_slot(s, app, 0)
        s.wait_dump(app, lambda d: tool_window(d, "ブラシ"), "the brush window captioned ブラシ")

    with s.step("quit without saving: the window's place is stored"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.answer_message_box(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
        section = ET.parse(os.path.join(s.config_folder, "config.xml")).getroot().find("BrushControlWindow")
        require(section is not None, "config.xml has no BrushControlWindow section")
        names = {child.tag for child in section} | set(section.attrib)
        require({"Left", "Top", "Visible"} <= names, f"the section holds {sorted(names)}")
