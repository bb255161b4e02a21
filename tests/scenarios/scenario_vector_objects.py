"""A native document whose vector layer holds an object of every kind opens
on the command line and the canvas shows the objects (the black band of a
panel frame, the opaque box a 3D scene lays in the view); saved under
another name through the file dialog and opened again, it shows the same
pixels."""
import os
import shutil

from kwscenario import is_dark, is_light, require

SIZE = (200, 150)
HERE = os.path.dirname(os.path.abspath(__file__))


def run(s):
    shutil.copy(os.path.join(HERE, "data", "objects.vkp"), os.path.join(s.docs, "objects.vkp"))
    again = os.path.join(s.docs, "again.vkp")

    def shown(label):
        image = s.screen(label)
        left, top = s.canvas_origin(app, SIZE, image)
        return image.crop((left, top, left + SIZE[0], top + SIZE[1])).convert("RGB")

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
    with s.step("save as again.vkp through the file dialog"):
        s.choose(app, "ファイル(&F)", "名前を付けて保存(&A)...")
        s.file_dialog_enter(app, "again.vkp")
        s.wait_file(again)
        caption = f"again.vkp - {again} ( 100% )"
        s.wait_document(app, caption)
        require(not app.dump().message_boxes(), "saving the objects asked or reported something")
    with s.step("close it and open again.vkp through File > 開く"):
        s.close_document(app, app.dump().active_document())
        s.wait_dump(app, lambda d: not d.documents(), "the document window to close")
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        s.file_dialog_enter(app, "again.vkp")
        s.wait_dump(app, lambda d: d.active_document(), "the reopened document window")
    with s.step("the reopened canvas shows the same pixels"):
        reopened = shown("reopened")
        wrong = [(x, y) for y in range(SIZE[1]) for x in range(SIZE[0])
                 if reopened.getpixel((x, y)) != canvas.getpixel((x, y))]
        require(not wrong, f"{len(wrong)} pixels differ after the save, e.g. {wrong[:5]}")
    with s.step("quit"):
        s.quit(app)
