"""View > グリッド設定: the dialog opens on the unit in use, the Pixel page
takes a new spacing, OK applies it and the canvas shows the grid at that
spacing at once; Cancel changes nothing; quitting writes the spacing and the
unit to config.xml, and the next start shows them in the dialog."""
import os
import xml.etree.ElementTree as ET

from kwscenario import grid_lines, require
from PIL import Image

SIZE = (200, 150)
TITLE = "グリッド設定"
SPACING = (20, 25)


def grid_dialog(dump):
    return dump.modal_window(TITLE)


def page_edits(dialog):
    """The width and height edits of the page shown (the interval's edit lies below them)."""
    edits = sorted((e for e in dialog.walk() if e.cls == "QLineEdit"), key=lambda e: (e.rect[1], e.rect[0]))
    require(len(edits) == 3, f"the dialog shows {len(edits)} edits, not a page's two and the interval's")
    return edits[0], edits[1]


def open_dialog(s, app):
    s.choose(app, "表示(&V)", "グリッド設定(&S)...")
    return s.wait_dump(app, grid_dialog, "the grid settings dialog")


def type_into(s, app, edit, text):
    s.click(*edit.center)
    s.key(app, "ctrl+a")
    s.type(app, text)


def stored(config_path):
    section = ET.parse(config_path).getroot().find("MainWindow")
    require(section is not None, "config.xml has no section MainWindow")
    return {e.tag: e.get("value") for e in section}


def run(s):
    Image.new("RGB", SIZE, "white").save(os.path.join(s.docs, "white.png"))
    wanted_cols = set(range(SPACING[0], SIZE[0], SPACING[0]))
    wanted_rows = set(range(SPACING[1], SIZE[1], SPACING[1]))

    origin = None  # the picture stays where it opened

    def shows_spacing(label):
        nonlocal origin
        screen = s.settled_screen(app, label)  # a frame the view has finished drawing
        origin = origin or s.canvas_origin(app, SIZE, screen)
        cols, rows = grid_lines(screen, origin, SIZE)
        return wanted_cols <= cols and wanted_rows <= rows

    with s.step("start with a white picture: the centimetre grid of the first start"):
        app = s.start("white.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's window")
        s.move(1200, 1000)
        require(not shows_spacing("cm grid"), "the canvas already shows the new spacing")

    with s.step("the dialog opens on the Cm page; Cancel after typing changes nothing"):
        dialog = open_dialog(s, app)
        width, height = page_edits(dialog)
        require((width.get("text"), height.get("text")) == ("1.00", "1.00"),
                f"the Cm page shows {width.get('text')!r} x {height.get('text')!r}")
        type_into(s, app, width, "3")
        s.press_button(app, dialog, "キャンセル")
        s.wait(lambda: grid_dialog(app.dump()) is None, "the dialog to close")

    with s.step("the Pixel page: 20 x 25, OK"):
        dialog = open_dialog(s, app)
        bar = dialog.find(cls="QTabBar")
        require(bar is not None, "the dialog shows no tabs")
        s.click(bar.rect[0] + 12, bar.rect[1] + bar.rect[3] // 2)  # "Pixel", the first tab
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and page_edits(w)[0].get("text") == "100" else None)(
            grid_dialog(d)), "the Pixel page with 100 x 100")
        width, height = page_edits(dialog)
        type_into(s, app, width, str(SPACING[0]))
        type_into(s, app, height, str(SPACING[1]))
        s.press_button(app, dialog, "OK")
        s.wait(lambda: grid_dialog(app.dump()) is None, "the dialog to close")

    with s.step("the canvas shows the grid every 20 columns and 25 rows"):
        s.move(1200, 1000)
        s.wait(lambda: shows_spacing("pixel grid"), "grid lines at the new spacing")

    with s.step("quit: config.xml holds the spacing and the unit"):
        s.quit(app)
        values = stored(os.path.join(s.config_folder, "config.xml"))
        got = (values.get("GridPixelX"), values.get("GridPixelY"), values.get("GridUnit"))
        require(got == ("20", "25", "0"), f"config.xml has GridPixelX, GridPixelY, GridUnit = {got}")

    with s.step("the next start opens the dialog on the stored spacing"):
        app = s.start("white.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's window")
        s.move(1200, 1000)
        origin = None
        s.wait(lambda: shows_spacing("pixel grid again"), "the stored grid on the canvas")
        dialog = open_dialog(s, app)
        width, height = page_edits(dialog)
        require((width.get("text"), height.get("text")) == ("20", "25"),
                f"the Pixel page shows {width.get('text')!r} x {height.get('text')!r}")
        s.press_button(app, dialog, "キャンセル")
        s.wait(lambda: grid_dialog(app.dump()) is None, "the dialog to close")
        s.quit(app)
