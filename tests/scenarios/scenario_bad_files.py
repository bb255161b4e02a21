"""Files that cannot be opened each give the read-failure message, and the
program stays usable: a damaged picture named on the command line (its
message comes over the main window), then through File > 開く a damaged,
an empty and an oversized picture, a picture whose header claims a huge
size that its data does not hold, and a damaged native document; after
them a good picture still opens."""
import io
import os
import struct
import zlib

from kwscenario import PRODUCT, message_text, require
from PIL import Image

READ_FAILED = "ファイルの読み込みに失敗しました"
MAX_SIDE = 32760


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def make_files(folder):
    good = png_bytes(Image.new("RGB", (64, 48), (250, 240, 200)))
    idat = good.index(b"IDAT")
    damaged = bytearray(good)
    for i in range(idat + 4, idat + 24):  # the compressed rows garbled, the chunk's checksum kept
        damaged[i] ^= 0x5A
    files = {
        "damaged.png": bytes(damaged),
        "empty.png": b"",
        "oversized.png": png_bytes(Image.new("L", (MAX_SIDE + 1, 2), 255)),
        # 40000 x 40000 claimed, one row of data given.
        "huge-header.png": b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40000, 40000, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(b"\0" + b"\xff" * 3 * 40000)) + chunk(b"IEND", b""),
        "damaged.vkp": b"VKP\0" + bytes(range(256)) * 4,
        "good.png": good,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def expect_read_failure(s, app, path):
    """The message names the file; OK closes it and no document window is left."""
    box = s.wait_message_box(app)
    text = message_text(box)
    expected = f"{READ_FAILED}\n\n{path}"
    require(text == expected, f"the message reads {text!r}, expected {expected!r}")
    title = s.x_title(box["window"])
    require(title == PRODUCT, f"the message box's title is {title!r}, expected {PRODUCT!r}")
    s.screenshot("message")
    s.answer_message_box(app, box, "OK")
    require(not app.dump().documents(), "a document window was opened for a file that cannot be read")


def run(s):
    make_files(s.docs)
    with s.step("start with damaged.png on the command line"):
        app = s.start("damaged.png")
        box = s.wait_message_box(app)
        behind = [wid for wid, title in s.x_windows() if title == PRODUCT and wid != box["window"]]
        require(behind, "the message box came before the main window was shown")
        expect_read_failure(s, app, os.path.join(s.docs, "damaged.png"))
        s.wait_main_window(app)

    for name in ("damaged.png", "empty.png", "oversized.png", "huge-header.png", "damaged.vkp"):
        with s.step(f"open {name} through File > 開く"):
            s.choose(app, "ファイル(&F)", "開く(&O)...")
            s.file_dialog_enter(app, name)
            expect_read_failure(s, app, os.path.join(s.docs, name))

    with s.step("a good picture still opens"):
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        s.file_dialog_enter(app, "good.png")
        caption = f"good.png - {os.path.join(s.docs, 'good.png')} ( 100% )"
        s.wait_document(app, caption)
    with s.step("quit"):
        s.quit(app)
