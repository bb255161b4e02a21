"""The 3D editor's Scene > キャンバスを重ねて表示 (Ctrl+O) and its model
import (Ctrl+F). On a red picture with a vector layer added above it, the
editor opened by Object > 追加 > 3Dパース shows the scene over white; Ctrl+O
shows the document's red under the scene, and Ctrl+O again takes it away.
Ctrl+F of an OBJ cube through the file dialog adds it to the view; a file
named .obj that holds no model says "非対応のフォーマットです" and leaves the
view as it was."""
import os

from PIL import Image

from kwscenario import differing_pixels, require
from scenario_layer_window import layer_button, wait_rows
from scenario_object_window import OBJECT_MENU, choose_in_window
from scenario_scene3d_editor import editor

RED = (220, 30, 30)
CUBE = "".join(f"v {x} {y} {z}\r\n" for x in (0, 1) for y in (0, 1) for z in (0, 1)) + \
    "f 1 2 4 3\r\nf 5 7 8 6\r\nf 1 5 6 2\r\nf 3 4 8 7\r\nf 1 3 7 5\r\nf 2 6 8 4\r\n"


def editor_view(s, app, label):
    x, y, w, h = s.wait_dump(app, editor, "the 3D editor").rect
    return s.settled_screen(app, label, (x, y, x + w, y + h))


def red_in_editor(s, app, label):
    """The pixels of the document's red inside the editor window."""
    return sum(1 for p in editor_view(s, app, label).getdata() if p == RED)


def ok_and_quit(s, app):
    """OK closes the editor; the program quits without saving the changed document."""
    with s.step("OK and quit"):
        s.press_button(app, s.wait_dump(app, editor, "the 3D editor"), "OK")
        s.wait_dump(app, lambda d: not editor(d), "the editor to close")
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.answer_message_box(app, box, "いいえ(&N)")
        app.wait_exit()


def run(s):
    Image.new("RGB", (200, 150), RED).save(os.path.join(s.docs, "red.png"))
    with open(os.path.join(s.docs, "cube.obj"), "w", newline="") as f:
        f.write(CUBE)
    with open(os.path.join(s.docs, "notes.obj"), "w") as f:
        f.write("shopping list\nmilk\n")
    with s.step("a red picture with a vector layer above it"):
        app = s.start("red.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        s.click(*layer_button(app, "V").center)
        wait_rows(s, app, 2, "the vector layer above the picture")
    with s.step("Object > 追加 > 3Dパース: the scene over white"):
        choose_in_window(s, app, OBJECT_MENU, "追加(&A)", "3Dパース(&D)...")
        red = red_in_editor(s, app, "without the document")
        require(red == 0, f"the editor shows {red} pixels of the document's red before the overlay is on")
    with s.step("Ctrl+O shows the document under the scene"):
        s.key(app, "ctrl+o")
        s.wait(lambda: red_in_editor(s, app, "with the document") > 2000, "the document's red in the editor",
               describe=lambda: f"{red_in_editor(s, app, 'with the document')} red pixels")
    with s.step("Ctrl+O again takes it away"):
        s.key(app, "ctrl+o")
        s.wait(lambda: red_in_editor(s, app, "without it again") == 0, "the editor without the document's red")
    with s.step("Ctrl+F imports an OBJ cube"):
        before = editor_view(s, app, "before the import")
        s.key(app, "ctrl+f")
        s.file_dialog_enter(app, os.path.join(s.docs, "cube.obj"))
        s.wait(lambda: differing_pixels(editor_view(s, app, "cube"), before), "the cube in the view")
        require(not app.dump().message_boxes(), "the import of a cube asked or warned")
    with s.step("a file that holds no model says 非対応のフォーマットです"):
        before = editor_view(s, app, "before the bad file")
        s.key(app, "ctrl+f")
        s.file_dialog_enter(app, os.path.join(s.docs, "notes.obj"))
        box = s.wait_message_box(app)
        require(any("非対応のフォーマットです" in t for t in box.texts()), f"the message says {box.texts()}")
        s.answer_message_box(app, box, "OK")
        require(not differing_pixels(editor_view(s, app, "after the bad file"), before),
                "the refused file changed the view")
    ok_and_quit(s, app)
