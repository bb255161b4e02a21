"""The open dialog's preview: selecting a JPEG of 24 megapixels whose file is
larger than the preview's memory budget (80 MB, most of it metadata) shows
the picture reduced, with its size; a progressive JPEG whose coefficients
alone pass the budget shows its size and says that it is too large to
preview. The dialog closes with Escape and nothing is opened."""
import os
import time

from kwscenario import require
from PIL import Image, ImageDraw

SIZE = (6000, 4000)
RED = (200, 30, 30)
BLUE = (30, 60, 200)
SIZE_TEXT = f"画像サイズ : {SIZE[0]} * {SIZE[1]} pixel"
TOO_LARGE = "大きすぎて\nプレビューできません"


def make_pictures(folder):
    picture = Image.new("RGB", SIZE, RED)
    ImageDraw.Draw(picture).rectangle((SIZE[0] // 2, 0, SIZE[0] - 1, SIZE[1] - 1), fill=BLUE)
    large = os.path.join(folder, "a-large.jpg")
    picture.save(large, quality=90)
    # 80 MB of comment segments after the start marker.
    with open(large, "rb") as f:
        data = f.read()
    segment = b"\xff\xfe" + (65535).to_bytes(2, "big") + b"x" * 65533
    with open(large, "wb") as f:
        f.write(data[:2] + segment * (80 * 1024 * 1024 // len(segment)) + data[2:])
    # 4:2:0 in several scans: 72 MB of coefficients.
    picture.save(os.path.join(folder, "b-scans.jpg"), quality=90, progressive=True)


def preview_panel(s, app, what):
    return s.wait_dump(app, lambda d: next((p for w in d.file_dialogs() for p in w.find_all(name="OpenPreview")), None),
                       what)


def size_text(d):
    return next((n.get("text") for w in d.file_dialogs() for n in w.find_all(name="OpenPreviewSize")), None)


def picture_text(d):
    return next((n.get("text") for w in d.file_dialogs() for n in w.find_all(name="OpenPreviewImage")), None)


def near(pixel, colour):
    return all(abs(a - b) <= 12 for a, b in zip(pixel[:3], colour))


def run(s):
    make_pictures(s.docs)
    require(os.path.getsize(os.path.join(s.docs, "a-large.jpg")) > 64 * 1024 * 1024, "the JPEG is not large")
    with s.step("start"):
        app = s.start()
        s.wait_main_window(app)
    with s.step("File > 開く shows the dialog with its preview panel"):
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        dialog = s.wait_file_dialog(app)
        preview_panel(s, app, "the preview panel")
        edit = dialog.find(name="fileNameEdit")
        require(edit is not None, "the file dialog has no file name box")
        # Into the folder of the pictures, then the list takes the keyboard.
        s.click(*edit.center)
        s.key(app, "ctrl+a")
        s.type(app, s.docs + "/")
        s.key(app, "Return")
        s.wait_dump(app, lambda d: any(n.get("text") == "" for w in d.file_dialogs()
                                       for n in w.find_all(name="fileNameEdit")), "the folder to open")
    with s.step("selecting the large JPEG shows it reduced, with its size"):
        dialog = s.wait_file_dialog(app)
        files = dialog.find(name="listView") or dialog.find(name="treeView")
        require(files is not None, "the file dialog has no file list")
        x, y, _, _ = files.rect
        # The first entry below the list's header, a-large.jpg, once the
        # folder's listing has come (the file system model fills it later).
        for _ in range(30):
            s.click(x + 60, y + 30)
            time.sleep(1)
            if size_text(app.dump()) == SIZE_TEXT:
                break
        s.wait_dump(app, lambda d: size_text(d) == SIZE_TEXT, f"the size label to read {SIZE_TEXT!r}")
        panel = preview_panel(s, app, "the preview panel")
        box = panel.find(name="OpenPreviewImage")
        screen = s.screen("large JPEG previewed")
        # 150 x 100 in the middle of the framed 152 x 152 box: red left, blue right.
        bx, by, bw, bh = box.rect
        cx, cy = bx + bw // 2, by + bh // 2
        left, right = screen.getpixel((cx - 37, cy)), screen.getpixel((cx + 37, cy))
        above = screen.getpixel((cx - 37, cy - 60))
        require(near(left, RED) and near(right, BLUE),
                f"the preview shows {left} and {right}, expected about {RED} left and {BLUE} right")
        require(not near(above, RED), f"the 3:2 picture fills the box to its top ({above} above it)")
    with s.step("the next file, a progressive JPEG past the budget, says it is too large"):
        s.key(app, "Down")
        s.wait_dump(app, lambda d: picture_text(d) == TOO_LARGE, f"the preview to read {TOO_LARGE!r}")
        require(size_text(app.dump()) == SIZE_TEXT, f"the size label reads {size_text(app.dump())!r}")
        s.screenshot("too large to preview")
    with s.step("Escape closes the dialog and opens nothing"):
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.file_dialogs(), "the file dialog to close")
        require(not app.dump().documents(), "a document was opened")
    with s.step("quit"):
        s.quit(app)
