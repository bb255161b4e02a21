"""A PNG named on the command line (relative to the folder the program starts
in) opens in a document window: the caption is the file name, " - ", the
full path and the zoom; the status line gives zoom and display mode, the
size in pixels and in centimetres and the resolution; the canvas shows the
picture's pixels."""
import os

from kwscenario import document_status, grid_lines, require, shown_differences
from PIL import Image, ImageDraw

SIZE = (200, 150)
DPI = 600  # what a PNG without its own resolution opens with


def make_picture(path):
    """White, with a white band along the top and left edges (where the grid is read) and coloured marks."""
    picture = Image.new("RGB", SIZE, "white")
    draw = ImageDraw.Draw(picture)
    draw.rectangle((20, 20, 79, 59), fill=(200, 30, 30))
    draw.rectangle((120, 70, 179, 129), fill=(30, 60, 200))
    draw.line((10, 140, 190, 100), fill=(0, 0, 0), width=3)
    picture.putpixel((199, 149), (0, 160, 0))  # the last pixel: the whole picture is shown
    picture.save(path)
    return picture


def run(s):
    path = os.path.join(s.docs, "picture.png")
    picture = make_picture(path)
    caption = f"picture.png - {path} ( 100% )"
    centimetres = f"{SIZE[0] * 2.54 / DPI:.2f} * {SIZE[1] * 2.54 / DPI:.2f} cm"
    status = ["100% B", f"{SIZE[0]} * {SIZE[1]} pixel", centimetres, f"{DPI}dpi"]

    with s.step("start with picture.png on the command line"):
        app = s.start("picture.png")
        s.wait_main_window(app)
        document = s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
    with s.step("the document window's caption"):
        document = s.wait_document(app, caption)
        require(len(app.dump().documents()) == 1, "more than one document window")
    with s.step("the status line"):
        shown = document_status(document)
        require(shown[:4] == status, f"the status line shows {shown[:4]}, expected {status}")
    with s.step("the canvas shows the picture"):
        s.move(1200, 1000)  # off the canvas: no brush cursor drawn over it
        screen = s.screen("picture shown")
        origin = s.canvas_origin(app, SIZE, screen)
        cols, rows = grid_lines(screen, origin, SIZE)
        wrong = shown_differences(screen, origin, picture, cols, rows)
        require(not wrong, f"{len(wrong)} pixels of the picture are shown otherwise, e.g. "
                f"(x, y, in the file, on the screen) {wrong[:3]}")
    with s.step("quit"):
        s.quit(app)
