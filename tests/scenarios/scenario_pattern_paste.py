"""Pattern paste and the pattern menu: with a dark pattern in the first
pattern group and a rectangle selected on a white picture, Edit >
パターン塗りつぶし opens the paste dialog, which previews the pattern inside
the selection; キャンセル leaves the canvas white, 貼り付け fills only the
selection and undo takes the fill back. Then the brush window's パターン > 名前の変更
renames the pattern through its dialog: the file and its side files take the
new name on disk and the pane lists it."""
import os

from PIL import Image

from kwscenario import require
from strokes import OFF_CANVAS, blank_picture, open_picture

PANE = "パターン"
PASTE_TITLE = "パターン貼り付け"
RENAME_TITLE = "パターン名の変更"
TOOLBAR = "ツール"
RECT_SELECT_SLOT = 16
EDIT = "編集(&E)"
RECT = ((60, 50), (140, 110))  # document pixels, corner to corner

# (document point, dark after the paste?)
AFTER_PASTE = [
    ((20, 20), False),   # outside the selection
    ((100, 80), True),   # inside it
    ((RECT[0][0] + 3, RECT[0][1] + 3), True),
    ((RECT[0][0] - 6, 80), False),
    ((100, RECT[1][1] + 8), False),
    ((180, 130), False),
]


def window(dump, title):
    return next((w for w in dump.windows if w.cls == "QMainWindow" and w.get("title") == title), None)


def chosen(dump):
    w = window(dump, PANE)
    return next((t for t in w.texts() if t.endswith(".bmp")), None) if w else None


def modal(title):
    return lambda d: d.modal_window(title)


def run(s):
    group = os.path.join(s.config_folder, "pattern", "--")
    os.makedirs(group, exist_ok=True)
    Image.new("RGB", (8, 8), (0, 0, 96)).save(os.path.join(group, "navy.bmp"))
    blank_picture(s.docs)

    with s.step("start with a blank picture"):
        app, canvas = open_picture(s, "blank.png")

    with s.step("the rectangle selection shows the pattern pane; drag a rectangle"):
        toolbar = s.wait_dump(app, lambda d: window(d, TOOLBAR), "the toolbar")
        grid = next(c for c in toolbar.children if c.cls == "QWidget")
        s.click(grid["x"] + (RECT_SELECT_SLOT % 2) * 24 + 13, grid["y"] + (RECT_SELECT_SLOT // 2) * 24 + 13)
        s.wait_dump(app, lambda d: chosen(d) == "navy.bmp", "the pattern pane naming navy.bmp")
        ox, oy = canvas.origin
        (x0, y0), (x1, y1) = RECT
        s.drag([(ox + x0, oy + y0), (ox + (x0 + x1) // 2, oy + (y0 + y1) // 2), (ox + x1, oy + y1)])
        s.move(*OFF_CANVAS)

    with s.step("the paste dialog previews the pattern on the canvas; キャンセル leaves it white"):
        s.choose(app, EDIT, "パターン塗りつぶし(&P)...")
        dialog = s.wait_dump(app, modal(PASTE_TITLE), f"the dialog {PASTE_TITLE!r}")
        canvas.wait_dark(AFTER_PASTE, "the preview inside the selection only")
        s.press_button(app, dialog, "キャンセル")
        s.wait_dump(app, lambda d: not d.modal, "the dialog to close")
        canvas.wait_dark([(p, False) for p, _ in AFTER_PASTE], "the canvas white after the cancel")

    with s.step("Edit > パターン塗りつぶし opens the paste dialog; 貼り付け fills the selection"):
        s.choose(app, EDIT, "パターン塗りつぶし(&P)...")
        dialog = s.wait_dump(app, modal(PASTE_TITLE), f"the dialog {PASTE_TITLE!r}")
        status = dialog.find(cls="QStatusBar")
        require(status is not None and status.get("text") == "8 * 8 pixel (32bpp)",
                f"the dialog's status reads {status.get('text') if status else None!r}")
        s.press_button(app, dialog, "貼り付け")
        s.wait_dump(app, lambda d: not d.modal, "the dialog to close")
        s.wait_dump(app, lambda d: d.active_document(), "the document window active again", timeout=10)
        canvas.wait_dark(AFTER_PASTE, "the pattern inside the selection only")

    with s.step("Edit > 取り消し takes the paste back"):
        s.choose(app, EDIT, "取り消し(&Z)")
        canvas.wait_dark([(p, False) for p, _ in AFTER_PASTE], "the canvas white again")

    with s.step("パターン > 名前の変更 renames the pattern through its dialog"):
        s.choose_in(app, lambda d: window(d, PANE), "パターン(&P)", "名前の変更(&N)...")
        dialog = s.wait_dump(app, modal(RENAME_TITLE), f"the dialog {RENAME_TITLE!r}")
        ok = next((b for b in dialog.walk() if b.cls == "QPushButton" and b.get("text") == "OK"), None)
        require(ok is not None and not ok.get("enabled", True), "OK is enabled for the pattern's own name")
        s.type(app, "grid")  # the name is selected when the dialog opens
        s.wait_dump(app, lambda d: (lambda w: w is not None and any(
            b.cls == "QPushButton" and b.get("text") == "OK" and b.get("enabled") for b in w.walk()))(
                d.modal_window(RENAME_TITLE)), "OK enabled for the new name")
        s.press_button(app, s.wait_dump(app, modal(RENAME_TITLE), "the dialog"), "OK")
        s.wait_dump(app, lambda d: not d.modal, "the dialog to close")
        s.wait_file(os.path.join(group, "grid.bmp"))
        for gone in ("navy.bmp", "thumb/navy_bmp.bmp", "loop/navy_bmp.bmp"):
            require(not os.path.exists(os.path.join(group, gone)), f"{gone} is still there")
        for side in ("thumb/grid_bmp.bmp", "loop/grid_bmp.bmp"):
            require(os.path.isfile(os.path.join(group, side)), f"the side file {side} is missing")
        s.wait_dump(app, lambda d: chosen(d) == "grid.bmp", "the pattern pane naming grid.bmp")

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
