"""The 3D editor's Scene > キャンバスを重ねて表示 (Ctrl+O): on a red picture
with a vector layer added above it, the editor opened by Object > 追加 >
3Dパース shows the scene over white; Ctrl+O shows the document's red under
the scene, and Ctrl+O again takes it away."""
import os

from PIL import Image

from kwscenario import require
from scenario_layer_window import layer_button, wait_rows
from scenario_object_window import OBJECT_MENU, choose_in_window
from scenario_scene3d_editor import editor

RED = (220, 30, 30)


def red_in_editor(s, app, label):
    """The pixels of the document's red inside the editor window."""
    x, y, w, h = s.wait_dump(app, editor, "the 3D editor").rect
    shot = s.settled_screen(app, label, (x, y, x + w, y + h))
    return sum(1 for p in shot.getdata() if p == RED)


def run(s):
    Image.new("RGB", (200, 150), RED).save(os.path.join(s.docs, "red.png"))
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
    with s.step("OK and quit"):
        s.press_button(app, s.wait_dump(app, editor, "the 3D editor"), "OK")
        s.wait_dump(app, lambda d: not editor(d), "the editor to close")
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.answer_message_box(app, box, "いいえ(&N)")
        app.wait_exit()
