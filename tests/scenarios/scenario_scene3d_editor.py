"""The 3D editor through the object window: on a document whose vector
layer is empty, Object > 追加 > 3Dパース opens the editor on a new scene
(the stage alone); its Object menu adds a box ("Box1"), the key 2 picks the
move tool and a drag in the view moves the box; OK closes the editor and the
canvas shows the scene as line art where it was blank. The object written
out by Object > エクスポート holds the box, moved along x. Ctrl+Z takes the
object back (the canvas blank again), Ctrl+Y puts it back. A double click on
the object's row opens the editor on its scene again, where Ctrl+B adds a
second box at the middle; after OK the canvas shows it, and Ctrl+Z takes the
edit back as one step. The document saved and opened again shows the same
pixels."""
import os
import xml.etree.ElementTree as ElementTree

from kwscenario import differing_pixels, is_dark, require, save_as_and_reopen
from scenario_object_window import OBJECT_MENU, choose_in_window, client_of, object_window, vector_objects

SIZE = (200, 150)
TITLE = "3Dパース (Alt+ドラッグでカメラ回転 / Alt+右ドラッグでカメラ移動 / ホイールでカメラ前後)"
PAGE_WIDTH = 196  # the editor's right column
DRAG = 80         # pixels to the right: 80 cm, the move step at 600 cm being 1 cm a pixel


def box_green(rgb):
    """The new box's lines (0x40FF40), anti-aliased over the paper."""
    r, g, b = rgb
    return g > 200 and r < 160 and b < 160


def editor(dump):
    return dump.modal_window(TITLE)


def run(s):
    blank = os.path.join(s.docs, "blank.vkp")
    vector_objects(blank, "")
    exported = os.path.join(s.docs, "scene.qvl")

    def canvas(label):
        s.move(1200, 1000)
        return s.canvas_pixels(app, SIZE, s.settled_screen(app, label))

    with s.step("start with a document whose vector layer is empty"):
        app = s.start("blank.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the document window")
        before = canvas("blank")
        require(not any(is_dark(p) for p in before.getdata()), "the blank canvas shows ink")

    with s.step("Object > 追加 > 3Dパース opens the editor on the stage alone"):
        choose_in_window(s, app, OBJECT_MENU, "追加(&A)", "3Dパース(&D)...")
        s.wait_dump(app, editor, "the 3D editor")
        s.screen("editor")

    with s.step("its Object menu adds a box, the key 2 and a drag move it"):
        s.choose_in(app, editor, "オブジェクト(&O)", "ボックスの追加(&B)")
        s.key(app, "2")
        window = s.wait_dump(app, editor, "the 3D editor")
        client = next(c for c in window.children if c.cls == "QWidget")
        y = client["y"] + client["h"] // 2
        x = client["x"] + (client["w"] - PAGE_WIDTH) // 2
        s.drag([(x, y), (x + DRAG // 2, y), (x + DRAG, y)])
        s.screen("box moved")

    with s.step("OK closes the editor and the canvas shows the scene"):
        s.press_button(app, s.wait_dump(app, editor, "the 3D editor"), "OK")
        s.wait_dump(app, lambda d: not editor(d), "the editor to close")
        after = canvas("scene")
        changed = differing_pixels(after, before)
        require(len(changed) > 200, f"only {len(changed)} pixels changed on the canvas after OK")
        box = [p for p in after.getdata() if box_green(p)]
        require(len(box) > 50, f"only {len(box)} pixels in the box's green")

    with s.step("Object > エクスポート writes the 3D object with the moved box"):
        choose_in_window(s, app, OBJECT_MENU, "エクスポート(&E)...")
        s.file_dialog_enter(app, exported)
        s.wait_file(exported)
        objects = list(ElementTree.parse(exported).getroot().iter("Object"))
        names = [o.get("name") for o in objects]
        require(names == ["Stage", "Box1"], f"the scene holds {names}")
        moved = float(objects[1].get("px", "0"))
        require(moved == float(DRAG), f"the box stands at x = {moved}, not moved {DRAG} cm to the right")

    with s.step("Ctrl+Z takes the object back, Ctrl+Y puts it back"):
        s.key(app, "ctrl+z")
        s.wait(lambda: not differing_pixels(canvas("undone"), before), "the blank canvas after the undo")
        s.key(app, "ctrl+y")
        s.wait(lambda: not differing_pixels(canvas("redone"), after), "the scene again after the redo")

    with s.step("a double click on the object's row opens the editor on its scene; Ctrl+B adds a box"):
        client = client_of(s.wait_dump(app, object_window, "the object window"))
        s.double_click(client["x"] + 120, client["y"] + 20)
        window = s.wait_dump(app, editor, "the 3D editor on the object's scene")
        s.key(app, "ctrl+b")
        s.screen("second box")
        s.press_button(app, window, "OK")
        s.wait_dump(app, lambda d: not editor(d), "the editor to close")
        s.wait(lambda: differing_pixels(canvas("edited"), after), "the second box on the canvas")

    with s.step("Ctrl+Z takes the edit back as one step"):
        s.key(app, "ctrl+z")
        s.wait(lambda: not differing_pixels(canvas("edit undone"), after), "the scene of one box again")

    save_as_and_reopen(s, app, "scene.vkp")
    with s.step("the reopened canvas shows the same pixels"):
        wrong = differing_pixels(canvas("reopened"), after)
        require(not wrong, f"{len(wrong)} pixels differ after the save, e.g. {wrong[:5]}")
    with s.step("quit"):
        s.quit(app)
