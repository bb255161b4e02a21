"""File > 新規作成 with a typed size of 200 x 150 pixels, three strokes drawn,
saved through 名前を付けて保存 as a native document: the file heads the
recent-file submenu. After quitting, config.xml names it, and in a second
run the document opens from that submenu showing the strokes pixel for
pixel."""
import os
import xml.etree.ElementTree as ET

from kwscenario import require
from strokes import Canvas, differences

ALL = {1, 2, 3}
FILE_MENU = "ファイル(&F)"
RECENT = "最近開いたファイル(&F)"
TITLE = "画像の新規作成"


def new_dialog(d):
    return next((w for w in d.windows if w.get("title") == TITLE), None)


def size_edits(dialog):
    """The width and height boxes: the two line edits of the size page that
    are no combo box's, top first."""
    combos = [c.rect for c in dialog.walk() if c.cls == "QComboBox"]
    inside = lambda r, c: c[0] <= r[0] < c[0] + c[2] and c[1] <= r[1] < c[1] + c[3]  # noqa: E731
    edits = [e for e in dialog.walk() if e.cls == "QLineEdit" and not any(inside(e.rect, c) for c in combos)]
    return sorted(edits, key=lambda e: e.rect[1])[:2]


def status_text(dialog):
    return next((n.get("text") for n in dialog.walk() if n.cls == "QStatusBar"), None)


def run(s):
    native = os.path.join(s.docs, "new.vkp")
    recent_caption = "&1  " + native

    with s.step("start without a document and open File > 新規作成"):
        app = s.start()
        s.wait_main_window(app)
        s.choose(app, FILE_MENU, "新規作成(&N)...")
        dialog = s.wait_dump(app, new_dialog, f"the dialog {TITLE!r}")
    with s.step("type 200 x 150 pixels and press OK"):
        for edit, value in zip(size_edits(dialog), ("200", "150")):
            s.click(*edit.center)
            s.key(app, "ctrl+a")
            s.type(app, value)
        dialog = s.wait_dump(app, lambda d: new_dialog(d) if new_dialog(d) and status_text(new_dialog(d)) ==
                             "200 * 150 pixel" else None, "the status bar to read 200 * 150 pixel",
                             describe=lambda d: f"it reads {status_text(new_dialog(d)) if new_dialog(d) else None!r}")
        s.press_button(app, dialog, "OK")
        s.wait_dump(app, lambda d: not new_dialog(d) and d.documents(), "the new document window")
        s.focus(app)  # no window manager gives the main window back its focus
        s.wait_dump(app, lambda d: d.active_document(), "the new document window to be active")
    with s.step("draw three strokes on the new document"):
        canvas = Canvas(s, app)
        for number in (1, 2, 3):
            canvas.draw(number)
        drawn = canvas.wait_shows(ALL, "three strokes")
    with s.step("save as new.vkp through the file dialog"):
        s.choose(app, FILE_MENU, "名前を付けて保存(&A)...")
        s.file_dialog_enter(app, "new.vkp")
        s.wait_file(native)
        caption = f"new.vkp - {native} ( 100% )"
        s.wait_document(app, caption)
    with s.step("the saved file heads the recent-file submenu"):
        menu = s.choose(app, FILE_MENU, RECENT)
        shown = [i["text"] for i in menu.items() if i["visible"]]
        require(shown == [recent_caption], f"the recent files read {shown}, expected {[recent_caption]}")
        s.key(app, "Escape")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menus to close")
    with s.step("quit: config.xml names the file"):
        s.quit(app)
        root = ET.parse(os.path.join(s.config_folder, "config.xml")).getroot()
        entries = {e.tag: e.get("value") for section in root for e in section if e.tag.startswith("MRUFiles")}
        require(native in entries.values(), f"config.xml's recent files are {entries}")
    with s.step("start again and reopen new.vkp from the recent-file submenu"):
        app = s.start(label="second run")
        s.wait_main_window(app)
        s.choose(app, FILE_MENU, RECENT, recent_caption)
        s.wait_document(app, caption)
    with s.step("the reopened canvas shows what was drawn"):
        canvas = Canvas(s, app)
        reopened = canvas.wait_shows(ALL, "reopened")
        problem = differences(reopened, drawn)
        require(problem is None, f"the reopened document shows otherwise than what was drawn: {problem}")
    with s.step("quit"):
        s.quit(app)
