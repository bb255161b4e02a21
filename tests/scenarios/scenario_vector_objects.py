"""A native document whose vector layer holds an object of every kind opens
on the command line and the canvas shows the objects (the black band of a
panel frame, the opaque box a 3D scene lays in the view); saved under
another name through the file dialog and opened again, it shows the same
pixels."""
import os
import shutil

from kwscenario import differing_pixels, is_dark, is_light, require, save_as_and_reopen

SIZE = (200, 150)
HERE = os.path.dirname(os.path.abspath(__file__))


def run(s):
    shutil.copy(os.path.join(HERE, "data", "objects.vkp"), os.path.join(s.docs, "objects.vkp"))

    def shown(label):
        return s.canvas_pixels(app, SIZE, s.screen(label))

    with s.step("start with objects.vkp on the command line"):
        app = s.start("objects.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the document window")
    with s.step("the canvas shows the objects"):
        canvas = shown("objects")
        # The rectangular panel frame (1, 2, 100, 80), 7 pixels wide, on the left edge.
        require(is_dark(canvas.getpixel((4, 60))), f"no panel frame at (4, 60): {canvas.getpixel((4, 60))}")
        # The 3D scene (10, -20, 300, 200) is laid as an opaque white box over what lies below.
        require(is_light(canvas.getpixel((150, 100))), f"no scene box at (150, 100): {canvas.getpixel((150, 100))}")
    save_as_and_reopen(s, app, "again.vkp")
    with s.step("the reopened canvas shows the same pixels"):
        reopened = shown("reopened")
        wrong = differing_pixels(reopened, canvas)
        require(not wrong, f"{len(wrong)} pixels differ after the save, e.g. {wrong[:5]}")
    with s.step("quit"):
        s.quit(app)
