"""File > 開く of a document of the older generation (.kw2) and of one of
the oldest (.kwx), both made by the test writer (data/, written by
legacy_samples): each opens in a document window at 100% whose canvas shows
its layers (black 1-bit ink, a blue 8-bit layer or a grey 8-bit image
object, a red 32-bit layer or a green 32-bit image object) and its text
object's stored lettering, and the layer window lists its four layers, the
text's balloon layer among them. Saved as .vkp through the file dialog,
closed and opened again, the document shows the same canvas and the same
four layers."""
import os
import shutil

from filters import FILE_MENU, SAVE_AS, off_grid
from kwscenario import require
from PIL import Image
from scenario_layer_window import LAYER, rows_shown, stored_place
from strokes import OFF_CANVAS, differences
from toolwindows import client_of, tool_window

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = (320, 240)
OPEN = "開く(&O)..."
BLACK = (0, 0, 0)
CLEAR = "clear"  # nothing on any layer: the checkerboard's light squares
HALF_INK = "half ink"  # black at half opacity over the checkerboard
# Document points and the colour each shows: the 1-bit block, the middle
# and right blocks, a pixel of the W's ink in the lettering and one of the
# gap beside it, and a point no layer covers.
LETTERING = [((73, 163), BLACK), ((77, 163), CLEAR), ((300, 200), CLEAR)]
DOCUMENTS = {
    "older.kw2": [((59, 59), BLACK), ((153, 59), (32, 64, 224)), ((248, 59), (224, 32, 32))] + LETTERING,
    "oldest.kwx": [((59, 59), BLACK), ((153, 59), HALF_INK), ((248, 59), (32, 176, 64))] + LETTERING,
}
LAYERS = 4


def near(pixel, colour):
    grey = max(pixel) - min(pixel) <= 3
    if colour == CLEAR:
        return grey and min(pixel) >= 224
    if colour == HALF_INK:
        return grey and 224 // 2 - 3 <= pixel[0] <= 255 // 2 + 3
    return all(abs(a - b) <= 3 for a, b in zip(pixel, colour))


def wait_canvas(s, app, points, what):
    """The canvas's pixels once every point shows its colour."""
    s.move(*OFF_CANVAS)
    origin = s.canvas_origin(app, SIZE)
    last = {}

    def look():
        last["path"] = s.screenshot(what, last.get("path"))  # one file for all the polls
        region = Image.open(last["path"]).convert("RGB").crop((origin[0], origin[1], origin[0] + SIZE[0], origin[1] + SIZE[1]))
        last["wrong"] = [(p, region.getpixel(p), c) for p, c in points if not near(region.getpixel(p), c)]
        return region if not last["wrong"] else None
    return s.wait(look, what, interval=0.3,
                  describe=lambda: f"these points (point, shown, expected) differ: {last['wrong']}")


def wait_layers(s, app, what):
    window = s.wait_dump(app, lambda d: tool_window(d, LAYER), "the layer window")
    client = client_of(window)
    s.wait(lambda: rows_shown(s, client) == LAYERS, what,
           describe=lambda: f"the list shows {rows_shown(s, client)} rows, not {LAYERS}")


def open_through_dialog(s, app, path):
    s.choose(app, FILE_MENU, OPEN)
    s.file_dialog_enter(app, path)
    s.wait_document(app, f"{os.path.basename(path)} - {path} ( 100% )")
    require(not app.dump().message_boxes(), f"opening {os.path.basename(path)} put up a message box")


def close_active(s, app):
    s.close_document(app, app.dump().active_document())
    s.wait_dump(app, lambda d: not d.documents(), "the document window to close")
    require(not app.dump().message_boxes(), "closing the document asked something")


def run(s):
    for name in DOCUMENTS:
        shutil.copy(os.path.join(HERE, "data", name), os.path.join(s.docs, name))
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(stored_place(800, 560, 420))  # the layer window clear of the canvas, tall enough for the rows
    for name, points in DOCUMENTS.items():
        require(off_grid(SIZE, [p for p, _ in points]) == [p for p, _ in points],
                f"a point of {name} lies on the canvas's millimetre grid")

    with s.step("start"):
        app = s.start()
        s.wait_main_window(app)

    for name, points in DOCUMENTS.items():
        path = os.path.join(s.docs, name)
        saved = os.path.splitext(path)[0] + ".vkp"
        with s.step(f"File > 開く of {name} shows its layers and its text"):
            open_through_dialog(s, app, path)
            shown = wait_canvas(s, app, points, f"{name} on the canvas")
            wait_layers(s, app, f"the layer window to list the {LAYERS} layers of {name}")
        with s.step(f"save {name} as {os.path.basename(saved)} through the file dialog"):
            s.choose(app, FILE_MENU, SAVE_AS)
            s.file_dialog_enter(app, os.path.basename(saved))
            s.wait_file(saved)
            s.wait_document(app, f"{os.path.basename(saved)} - {saved} ( 100% )")
            close_active(s, app)
        with s.step(f"open {os.path.basename(saved)} again: the same canvas and layers"):
            open_through_dialog(s, app, saved)
            again = wait_canvas(s, app, points, f"{os.path.basename(saved)} on the canvas")
            problem = differences(again, shown)
            require(problem is None, f"the reopened document shows otherwise than {name}: {problem}")
            wait_layers(s, app, f"the layer window to list the {LAYERS} layers again")
            close_active(s, app)

    with s.step("quit"):
        s.quit(app)
