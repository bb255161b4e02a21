"""File > 開く of a layered PSD that ImageMagick wrote (an opaque paper
layer, a red block and a blue block that starts left of the canvas) opens
without a question; the layer window lists its three layers and the canvas
shows what ImageMagick's flatten of the file shows. Saved as .vkp, closed and
opened again, it still lists three layers, and its PNG export equals the
flatten pixel for pixel. A grey PSD asks first whether to ignore colour;
No opens it as its grey: a black half and a light grey one."""
import os
import shutil
import subprocess

from filters import off_grid, save_png
from kwscenario import differing_pixels, message_text, require, save_as_and_reopen
from PIL import Image
from scenario_layer_window import LAYER, client_of, rows_shown, stored_place, tool_window
from scenario_open_older_documents import close_active, open_through_dialog
from strokes import OFF_CANVAS

SIZE = (320, 240)
LAYERS = 3
GREY_QUESTION = "色情報を無視しますか？ (省メモリ化)\n\n白が透明として扱われます"


def convert(*args):
    """ImageMagick's convert; its output is the scenario's failure text."""
    done = subprocess.run([shutil.which("convert"), *args], capture_output=True, text=True)
    require(done.returncode == 0, f"convert {' '.join(args)}: {done.stderr}")


def make_files(docs):
    """layers.psd, its flatten by ImageMagick (flat.png) and grey.psd."""
    layered = os.path.join(docs, "layers.psd")
    convert("-size", "320x240", "xc:#e0f0ff",
            "(", "-size", "320x240", "xc:#fff0e0", "-set", "label", "paper", ")",
            "(", "-size", "90x60", "xc:#e02020", "-set", "page", "+60+50", "-set", "label", "red", ")",
            "(", "-size", "80x70", "xc:#2040e0", "-set", "page", "-30+140", "-set", "label", "blue", ")",
            "-depth", "8", layered)
    convert(layered, "-delete", "0", "-background", "white", "-flatten", os.path.join(docs, "flat.png"))
    convert("-size", "160x240", "xc:black", "xc:#d0d0d0", "+append", "-type", "Grayscale", "-depth", "8",
            os.path.join(docs, "grey.psd"))


def wait_layers(s, app, what):
    window = s.wait_dump(app, lambda d: tool_window(d, LAYER), "the layer window")
    client = client_of(window)
    s.wait(lambda: rows_shown(s, client) == LAYERS, what,
           describe=lambda: f"the list shows {rows_shown(s, client)} rows, not {LAYERS}")


def run(s):
    require(shutil.which("convert"), "ImageMagick's convert is missing: scripts/setup installs it")
    make_files(s.docs)
    with Image.open(os.path.join(s.docs, "flat.png")) as image:
        flat = image.convert("RGB").copy()
    require(flat.size == SIZE, f"ImageMagick's flatten is {flat.size}, not {SIZE}")
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(stored_place(800, 560, 420))  # the layer window clear of the canvas

    with s.step("start"):
        app = s.start()
        s.wait_main_window(app)

    layered = os.path.join(s.docs, "layers.psd")
    with s.step("File > 開く of layers.psd lists its layers and shows the flatten"):
        open_through_dialog(s, app, layered)
        wait_layers(s, app, f"the layer window to list the {LAYERS} layers of layers.psd")
        s.move(*OFF_CANVAS)
        screen = s.settled_screen(app, "layers.psd opened")
        shown = s.canvas_pixels(app, SIZE, screen)
        points = off_grid(SIZE, [(70, 60), (140, 100), (5, 150), (45, 200), (200, 200), (300, 20)])
        wrong = [(p, shown.getpixel(p), flat.getpixel(p)) for p in points if shown.getpixel(p) != flat.getpixel(p)]
        require(len(points) >= 4 and not wrong, f"the canvas shows otherwise than the flatten at {wrong}")

    save_as_and_reopen(s, app, "layers.vkp")
    with s.step("the reopened document lists three layers and exports the flatten"):
        wait_layers(s, app, f"the layer window to list the {LAYERS} layers of layers.vkp")
        exported = save_png(s, app, "layers.png")
        differing = differing_pixels(exported, flat)
        require(not differing, f"{len(differing)} pixels of the export differ from the flatten, first {differing[:5]}")
        close_active(s, app)

    with s.step("File > 開く of grey.psd asks whether to ignore colour; No opens it"):
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        grey = os.path.join(s.docs, "grey.psd")
        s.file_dialog_enter(app, grey)
        box = s.wait_message_box(app)
        s.screenshot("the grey question")
        require(message_text(box) == GREY_QUESTION, f"the question reads {message_text(box)!r}")
        s.answer_message_box(app, box, "いいえ(&N)")
        s.wait_document(app, f"grey.psd - {grey} ( 100% )")
        require(not app.dump().message_boxes(), "opening grey.psd reported something")
        s.move(*OFF_CANVAS)
        shown = s.canvas_pixels(app, SIZE, s.settled_screen(app, "grey.psd opened"))
        left, right = shown.getpixel((83, 105)), shown.getpixel((243, 105))
        require(left == (0, 0, 0) and right == (208, 208, 208), f"the halves show {left} and {right}")

    with s.step("quit"):
        s.quit(app)
