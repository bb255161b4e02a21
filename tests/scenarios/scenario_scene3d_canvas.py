"""What the 3D editor's pages and its object property dialog change reaches
the canvas. A new 3D object holds a box and a saved camera. Opened again, the
box's short division typed as 4 on the Box page draws grid lines across its
faces: after OK the canvas shows more lines, Edit > 取り消し gives back the
canvas as it was and やり直し the grid again. The camera chosen in the list
and its field of view taken to the wide end on the Camera page, stored by
"更新", shows the box smaller on the canvas; undo gives back the view of 90
degrees.
A double click on the box's row opens "オブジェクトのプロパティ" above the
editor with the name ready to be typed over: a colour picked shows at once
in the row's swatch, Escape closes the dialog and gives the old colour back,
OK keeps the name and the position typed, and a later rename leaves the box
where it is (12.34 cm, though the dialog shows 12.3). The canvas shows the
box in its new colour."""
import os
import re
import xml.etree.ElementTree as ElementTree

from kwscenario import differing_pixels, require
from scenario_dialog_stacking import transient_for
from scenario_object_window import OBJECT_MENU, choose_in_window, client_of, object_window, quit_without_saving
from scenario_scene3d_editor import PAGE_WIDTH, SIZE, TITLE, box_green, editor
from scenario_scene3d_pages import angle_bar_to, editor_view, page_edits, retype, start_in_editor

PROPERTIES = "オブジェクトのプロパティ"
EDIT_MENU = "編集(&E)"
LIST_TOP = 153    # the editor's object list, under the tool strip and the pages
ROW = 40          # its row height; the top row shows the last object
SWATCH = (169, 30)  # the middle of a row's colour swatch, in the row
PAPER = (255, 255, 255)
# The rows once the scene holds the stage, the box and the camera.
CAMERA_ROW, BOX_ROW = 0, 1


def drawn(image):
    return [p for p in image.getdata() if p != PAPER]


def green_width(image):
    """How wide the box's green lines spread on the canvas."""
    xs = [i % image.width for i, p in enumerate(image.getdata()) if box_green(p)]
    return max(xs) - min(xs) + 1 if xs else 0


def editor_window(dump):
    """The 3D editor, also while a dialog of its own is the modal window."""
    return next((w for w in dump.windows if w.get("title") == TITLE), None)


def row_point(s, app, row, at):
    """A point of the editor's list row, at (x, y) inside the row."""
    client = client_of(s.wait_dump(app, editor_window, "the 3D editor"))
    return client["x"] + client["w"] - PAGE_WIDTH + at[0], client["y"] + LIST_TOP + ROW * row + at[1]


def swatch(s, app, row):
    x, y = row_point(s, app, row, SWATCH)
    return s.settled_screen(app, "swatch", (x, y, x + 1, y + 1)).getpixel((0, 0))


def dialog(app):
    return lambda d: d.modal_window(PROPERTIES)


def open_properties(s, app, row=BOX_ROW):
    """A double click on the row (the box's unless given); the dialog, which belongs to the editor."""
    s.double_click(*row_point(s, app, row, (100, 20)))
    found = s.wait_dump(app, dialog(app), f"the dialog {PROPERTIES!r}")
    owner = s.wait_dump(app, editor_window, "the 3D editor")
    require(transient_for(s, found.get("window")) == owner.get("window"),
            "the property dialog does not stack above the 3D editor")
    return found


def edits_of(found):
    """Name, X, Y, Z: the dialog's edits by place."""
    return sorted(found.find_all(cls="QLineEdit"), key=lambda e: (e["y"], e["x"]))


def channels(s, app):
    """The colour the dialog's R, G and B labels show."""
    texts = " ".join(s.wait_dump(app, dialog(app), "the dialog").texts())
    m = re.search(r"R : (\d+) .*G : (\d+) .*B : (\d+)", texts)
    require(m, f"the dialog's labels read {texts!r}")
    return tuple(int(v) for v in m.groups())


def pick(s, app, found, at):
    """A click at (x, y) of the picker, from the name edit's corner (the square lies 68 below it); the colour
    its channel labels then show."""
    was = channels(s, app)
    name = edits_of(found)[0]
    s.click(name["x"] + at[0], name["y"] + 68 + at[1])
    return s.wait(lambda: channels(s, app) != was and channels(s, app), f"the labels to leave {was}")


def run(s):
    exported = os.path.join(s.docs, "scene.qvl")

    def canvas(label):
        s.move(1200, 1000)
        return s.canvas_pixels(app, SIZE, s.settled_screen(app, label))

    def open_editor():
        client = client_of(s.wait_dump(app, object_window, "the object window"))
        s.double_click(client["x"] + 120, client["y"] + 20)
        s.wait_dump(app, editor, "the 3D editor on the object's scene")

    def close_editor():
        s.press_button(app, s.wait_dump(app, editor, "the 3D editor"), "OK")
        s.wait_dump(app, lambda d: not editor(d), "the editor to close")

    with s.step("a new 3D object with a box and a saved camera"):
        app = start_in_editor(s)
        s.key(app, "ctrl+b")
        s.choose_in(app, editor, "カメラ(&C)", "現在の視点を保存(&A)")
        close_editor()
        plain = canvas("box")
        require(green_width(plain) > 20, "the canvas shows no box")

    with s.step("the box's short division typed as 4 draws its grid on the canvas"):
        open_editor()
        s.click(*row_point(s, app, BOX_ROW, (100, 20)))
        before = editor_view(s, app, "box chosen")
        retype(s, app, page_edits(s, app)[4], "4")
        s.wait_dump(app, lambda d: page_edits(s, app)[4].get("text") == "4", "the division edit to read 4")
        s.wait(lambda: differing_pixels(editor_view(s, app, "grid"), before), "the grid in the view")
        close_editor()
        grid = canvas("grid")
        require(len(drawn(grid)) > len(drawn(plain)) + 50,
                f"the canvas draws {len(drawn(grid))} pixels with the grid, {len(drawn(plain))} without")

    def undo_and_redo(before, after):
        """Edit > 取り消し gives back the canvas before the edit, やり直し the one after it."""
        for item, shown, what in (("取り消し(&Z)", before, "before"), ("やり直し(&Y)", after, "after")):
            s.choose(app, EDIT_MENU, item)
            s.wait(lambda: not differing_pixels(canvas(f"{what} the edit"), shown), f"the canvas as it was {what} the edit")

    with s.step("Edit > 取り消し gives the canvas back, やり直し the grid"):
        undo_and_redo(plain, grid)

    with s.step("the camera's field of view widened and stored shows the box smaller"):
        open_editor()
        s.click(*row_point(s, app, CAMERA_ROW, (100, 20)))
        angle_bar_to(s, app, "End")
        update = s.wait_dump(app, lambda d: editor(d) and editor(d).find(cls="QPushButton", text="更新"), "更新")
        require(update.get("enabled"), "更新 is off although the view left the camera")
        s.click(*update.center)
        s.wait_dump(app, lambda d: not editor(d).find(cls="QPushButton", text="更新").get("enabled"),
                    "更新 to turn off once the view is stored")
        close_editor()
        wide = canvas("wide")
        require(0 < green_width(wide) < green_width(grid) * 0.7,
                f"the box spreads {green_width(wide)} pixels at 130 degrees, {green_width(grid)} at 90")

    with s.step("undo gives back the view of 90 degrees, redo the wide one"):
        undo_and_redo(grid, wide)

    with s.step("the property dialog: a new name, a position and a colour that shows at once"):
        open_editor()
        green = swatch(s, app, BOX_ROW)
        found = open_properties(s, app)
        s.type(app, "Wall")
        retype(s, app, edits_of(found)[1], "12.34")
        picked = pick(s, app, found, (100, 100))
        s.wait(lambda: swatch(s, app, BOX_ROW) == picked, f"the row's swatch to show {picked}",
               describe=lambda: f"it shows {swatch(s, app, BOX_ROW)}, was {green}")
        s.press_button(app, found, "OK")
        s.wait_dump(app, lambda d: not dialog(app)(d), "the dialog to close")

    with s.step("Escape closes the dialog and gives the colour back"):
        found = open_properties(s, app)
        texts = [e.get("text") for e in edits_of(found)]
        require(texts[:2] == ["Wall", "12.3"], f"the dialog shows {texts}")
        other = pick(s, app, found, (140, 64))  # the hue strip
        require(other != picked, "the hue strip did not change the colour")
        s.wait(lambda: swatch(s, app, BOX_ROW) == other, f"the row's swatch to show {other}")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not dialog(app)(d), "Escape to close the dialog")
        s.wait(lambda: swatch(s, app, BOX_ROW) == picked, f"the row's swatch to show {picked} again")

    with s.step("a rename leaves the box where it is; the canvas shows its new colour"):
        open_properties(s, app)
        s.type(app, "Door")
        s.press_button(app, s.wait_dump(app, dialog(app), "the dialog"), "OK")
        s.wait_dump(app, lambda d: not dialog(app)(d), "the dialog to close")
        close_editor()
        coloured = canvas("coloured")
        require(green_width(coloured) == 0 and differing_pixels(coloured, wide),
                "the canvas still shows the box in green")
        choose_in_window(s, app, OBJECT_MENU, "エクスポート(&E)...")
        s.file_dialog_enter(app, exported)
        s.wait_file(exported)
        objects = list(ElementTree.parse(exported).getroot().iter("Object"))
        names = [o.get("name") for o in objects]
        require(names == ["Stage", "Door", "Camera1"], f"the scene holds {names}")
        px = float(objects[1].get("px", "nan"))
        require(abs(px - 12.34) < 1e-6, f"the box stands at x = {px}, not 12.34")

        colour = objects[1].get("color")
        require(colour == "%02X%02X%02X" % picked, f"the box's colour is {colour}, not the picked {picked}")

    with s.step("quit"):
        quit_without_saving(s, app)
