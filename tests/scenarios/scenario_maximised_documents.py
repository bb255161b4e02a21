"""Under a window manager: a document window maximised with a double click on
its title bar lays its canvas out over the whole area at once (scroll bars at
the new edges, the picture centred in the new view), and a new document made
while it is maximised joins it maximised over the whole area, while the
first one goes back to its own place with its title bar."""
import os

from kwscenario import require
from PIL import Image

WINDOW_MANAGER = True
SCREEN = (1920, 1080)
SIZE = (300, 200)


def canvas_of(document):
    return max((n for n in document.find_all(cls="QWidget")), key=lambda n: n["w"] * n["h"])


def check_laid_out(document, what):
    """The canvas fills the document window and its scroll bars lie at its edges."""
    canvas = canvas_of(document)
    x, y, w, h = canvas.rect
    bars = document.find_all(cls="QScrollBar")
    require(len(bars) == 2, f"{what} shows {len(bars)} scroll bars")
    vertical = max(bars, key=lambda b: b["h"])
    horizontal = max(bars, key=lambda b: b["w"])
    require(vertical.rect[0] + vertical.rect[2] == x + w and horizontal.rect[1] + horizontal.rect[3] == y + h,
            f"the scroll bars of {what} lie at {vertical.rect} and {horizontal.rect}, "
            f"not at the edges of its canvas {canvas.rect}")
    dx, dy, dw, dh = document.rect
    require(w >= dw - 12 and h >= dh - 60, f"the canvas of {what} is {canvas.rect} in a window of {document.rect}")
    return canvas


def run(s):
    Image.new("RGB", SIZE, (200, 30, 30)).save(os.path.join(s.docs, "picture.png"))
    with s.step("start with a picture"):
        app = s.start("picture.png")
        s.wait_main_window(app)
        first = s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        normal = first.rect
    with s.step("maximise it with a double click on its title bar"):
        x, y, w, _ = normal
        s.double_click(x + w // 2, y + 10, delay=100)
        first = s.wait_dump(app, lambda d: next((doc for doc in d.documents() if doc["h"] > normal[3] + 300), None),
                            "the document window to fill the main window")
        s.move(1900, 1060)
    with s.step("the maximised canvas is laid out and centres the picture"):
        first = s.wait_dump(app, lambda d: d.active_document(), "the maximised document")
        canvas = check_laid_out(first, "the maximised document")
        left, top = s.canvas_origin(app, SIZE)
        cx, cy, cw, ch = canvas.rect
        require(abs(left + SIZE[0] // 2 - (cx + cw // 2)) <= 30 and abs(top + SIZE[1] // 2 - (cy + ch // 2)) <= 30,
                f"the picture lies at ({left}, {top}), not in the middle of the canvas {canvas.rect}")
        maximised = first.rect
    with s.step("File > 新規作成 while it is maximised"):
        s.choose(app, "ファイル(&F)", "新規作成(&N)...")
        s.wait_dump(app, lambda d: d.modal_window("画像の新規作成"), "the new image dialog")
        s.key(app, "Return")
        s.wait_dump(app, lambda d: len(d.documents()) == 2 and d.modal_window("画像の新規作成") is None,
                    "a second document window")
    with s.step("the new document is maximised over the whole area, the first one back in its place"):
        dump = s.wait_dump(app, lambda d: d if d.active_document() and d.active_document().get("title") != first.get("title")
                           else None, "the new document to be active")
        new = dump.active_document()
        s.screenshot("new document")
        require(new.rect == maximised, f"the new document lies at {new.rect}, not over the whole area {maximised}")
        check_laid_out(new, "the new document")
        old = next(doc for doc in dump.documents() if doc is not new)
        require(old.rect[3] < maximised[3] - 300, f"the first document still covers {old.rect}")
    with s.step("quit"):
        s.quit(app)
