"""Edit > Copy puts the picture's layer on the clipboard, where another
program (xclip) reads it as a PNG with the same pixels; a PNG that xclip
offers pastes through Edit > Paste as a new layer: the program asks whether
to keep the other program's opacity, and the canvas shows the pasted
pixels over the picture's corner."""
import io
import os
import subprocess

from kwscenario import WAIT, message_text, require
from PIL import Image, ImageDraw

SIZE = (200, 150)
RED = (200, 30, 30)
PASTED = (20, 40, 160)
KEEP_ALPHA = "不透明度を維持しますか？"


def make_picture(path):
    picture = Image.new("RGB", SIZE, "white")
    ImageDraw.Draw(picture).rectangle((60, 40, 99, 79), fill=RED)
    picture.save(path)
    return picture


def read_clipboard_png(s):
    """The clipboard as image/png, decoded; None while it offers none."""
    result = subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                            env={"PATH": "/usr/bin:/bin", "DISPLAY": s.display, "XAUTHORITY": s.xauthority},
                            capture_output=True, timeout=WAIT)
    if result.returncode != 0 or not result.stdout:
        return None
    try:
        return Image.open(io.BytesIO(result.stdout)).convert("RGBA")
    except OSError:
        return None


def run(s):
    picture = make_picture(os.path.join(s.docs, "picture.png"))
    with s.step("start with picture.png"):
        app = s.start("picture.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")

    with s.step("Edit > コピー(&C): xclip reads the layer as a PNG"):
        s.choose(app, "編集(&E)", "コピー(&C)")
        copied = s.wait(lambda: read_clipboard_png(s), "xclip to read an image/png from the clipboard")
        require(copied.size == SIZE, f"the copied image is {copied.size}, expected {SIZE}")
        for x, y in ((0, 0), (60, 40), (99, 79), (150, 100)):
            expected = picture.getpixel((x, y)) + (255,)
            require(copied.getpixel((x, y)) == expected,
                    f"copied pixel ({x}, {y}) is {copied.getpixel((x, y))}, expected {expected}")

    offered = Image.new("RGB", (30, 20), PASTED)
    data = io.BytesIO()
    offered.save(data, "PNG")
    # -quiet: xclip stays in the foreground serving the PNG until it is stopped.
    xclip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i"],
                             env={"PATH": "/usr/bin:/bin", "DISPLAY": s.display, "XAUTHORITY": s.xauthority},
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        xclip.stdin.write(data.getvalue())
        xclip.stdin.close()
        with s.step("Edit > 貼り付け(&V)...: another program's image asks about its opacity"):
            s.wait(lambda: (read_clipboard_png(s) or Image.new("RGB", (1, 1))).size == offered.size,
                   "xclip to offer its PNG")
            origin = s.canvas_origin(app, SIZE)
            s.choose(app, "編集(&E)", "貼り付け(&V)...")
            box = s.wait_message_box(app)
            require(message_text(box) == KEEP_ALPHA, f"the question reads {message_text(box)!r}")
            s.press_button(app, box, "はい(&Y)")

        with s.step("the pasted layer shows over the picture's corner"):
            def shows_paste():
                image = s.screen("pasted")
                inside = image.getpixel((origin[0] + 5, origin[1] + 5))[:3]
                outside = image.getpixel((origin[0] + 40, origin[1] + 30))[:3]
                return inside == PASTED and outside == (255, 255, 255)
            s.wait(shows_paste, "the canvas to show the pasted pixels at the corner")
    finally:
        xclip.kill()
        xclip.wait()

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.press_button(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
