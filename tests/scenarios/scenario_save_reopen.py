"""Three strokes drawn on a blank picture, saved as a native .vkp document
through the file dialog (the name typed, Enter), the window closed, the
document opened again through File > 開く, then exported as PNG: the
reopened canvas shows what was drawn pixel for pixel, and the exported PNG,
read with Pillow, holds the three strokes and what the canvas showed."""
import os

from kwscenario import require, shown_differences
from PIL import Image
from strokes import SIZE, Canvas, blank_picture, check_clear_around, check_strokes, differences

ALL = {1, 2, 3}


def run(s):
    picture = blank_picture(s.docs)
    native = os.path.join(s.docs, "drawing.vkp")
    exported = os.path.join(s.docs, "export.png")

    with s.step("start with a blank picture and draw three strokes"):
        app = s.start(picture)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        canvas = Canvas(s, app)
        for number in (1, 2, 3):
            canvas.draw(number)
        drawn = canvas.wait_shows(ALL, "three strokes")

    def save_as(name, path):
        s.choose(app, "ファイル(&F)", "名前を付けて保存(&A)...")
        s.file_dialog_enter(app, name)
        s.wait_file(path)
        caption = f"{name} - {path} ( 100% )"
        s.wait_document(app, caption)

    with s.step("save as drawing.vkp through the file dialog"):
        save_as("drawing.vkp", native)
    with s.step("close the document window"):
        s.close_document(app, app.dump().active_document())
        s.wait_dump(app, lambda d: not d.documents(), "the document window to close")
        require(not app.dump().message_boxes(), "closing the saved document asked something")
    with s.step("open drawing.vkp through File > 開く"):
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        s.file_dialog_enter(app, "drawing.vkp")
        caption = f"drawing.vkp - {native} ( 100% )"
        s.wait_document(app, caption)
    with s.step("the reopened canvas shows what was drawn"):
        canvas = Canvas(s, app)
        reopened = canvas.wait_shows(ALL, "reopened")
        problem = differences(reopened, drawn)
        require(problem is None, f"the reopened document shows otherwise than what was drawn: {problem}")
    with s.step("export as export.png through the file dialog"):
        save_as("export.png", exported)
    with s.step("the exported PNG holds the strokes"):
        image = Image.open(exported)
        require(image.size == SIZE, f"export.png is {image.size[0]} x {image.size[1]}, expected {SIZE}")
        image = image.convert("RGB")
        pixel = lambda x, y: image.getpixel((x, y))  # noqa: E731
        problem = check_strokes(pixel, ALL) or check_clear_around(pixel, ALL)
        require(problem is None, f"export.png: {problem}")
        cols, rows = canvas.cols, canvas.rows
        wrong = shown_differences(reopened, (0, 0), image, cols, rows)
        require(not wrong, f"{len(wrong)} pixels of export.png differ from the canvas, e.g. "
                f"(x, y, in the file, on the screen) {wrong[:3]}")
    with s.step("quit"):
        s.quit(app)
