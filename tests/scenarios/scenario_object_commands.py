"""Objects made, filed and carried between documents through the object
window, with two documents open whose vector layers hold a red and a blue
rectangle: Object > 追加 > 矩形 adds a third object in the foreground colour
(black) on top of the list through the add dialog; Object > エクスポート
writes the three objects to a .qvl file (root "VL", three "S"); after the
new object is deleted, Object > インポート > ファイルから brings the three back
from that file. Then the top object is copied with Edit > コピー and pasted
with Edit > 貼り付け into the other document, whose list grows by it."""
import os
import xml.etree.ElementTree as ElementTree

from kwscenario import require
from scenario_object_window import (BLUE, OBJECT_MENU, RED, choose_in_window, client_of, object_window,
                                    two_rectangles, wait_swatches)

ADD = "追加(&A)"
RECT = "矩形(&R)..."
EXPORT = "エクスポート(&E)..."
IMPORT = "インポート(&I)"
FROM_FILE = "ファイルから(&F)..."
DELETE = "削除(&D)"
ADD_DIALOG = "オブジェクトの追加"
BLACK = (0, 0, 0)


def select_top_row(s, app):
    client = client_of(s.wait_dump(app, object_window, "the object window"))
    s.click(client["x"] + 120, client["y"] + 20)
    s.move(1200, 1000)


def document_named(dump, name):
    return next((w for w in dump.documents() if w.get("title", "").startswith(name + " ")), None)


def run(s):
    two_rectangles(os.path.join(s.docs, "first.vkp"))
    two_rectangles(os.path.join(s.docs, "second.vkp"))
    exported = os.path.join(s.docs, "three.qvl")

    with s.step("start with one document, open the second through File > 開く"):
        app = s.start("first.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the first document window")
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        s.file_dialog_enter(app, os.path.join(s.docs, "second.vkp"))
        s.wait_dump(app, lambda d: len(d.documents()) == 2 and
                    (d.active_document() or {}).get("title", "").startswith("second.vkp "),
                    "both document windows, the second active")
        s.move(1200, 1000)
        wait_swatches(s, app, [BLUE, RED], "the two rectangles of the second document")

    with s.step("Object > 追加 > 矩形: the add dialog's OK adds a black rectangle on top"):
        choose_in_window(s, app, OBJECT_MENU, ADD, RECT)
        dialog = s.wait_dump(app, lambda d: d.modal_window(ADD_DIALOG), f"the dialog {ADD_DIALOG!r}")
        s.press_button(app, dialog, "OK")
        s.wait_dump(app, lambda d: not d.modal_window(ADD_DIALOG), "the add dialog to close")
        s.move(1200, 1000)
        wait_swatches(s, app, [BLACK, BLUE, RED], "a black row above the two rectangles")

    with s.step("Object > エクスポート writes the three objects"):
        choose_in_window(s, app, OBJECT_MENU, EXPORT)
        s.file_dialog_enter(app, exported)
        s.wait_file(exported)
        root = ElementTree.parse(exported).getroot()
        require(root.tag == "VL", f"the exported file's root is {root.tag!r}")
        shapes = root.findall("S")
        require(len(shapes) == 3, f"the exported file holds {len(shapes)} objects, not 3")

    with s.step("delete the new object, then Object > インポート > ファイルから brings the three back"):
        select_top_row(s, app)
        choose_in_window(s, app, OBJECT_MENU, DELETE)
        s.move(1200, 1000)
        wait_swatches(s, app, [BLUE, RED], "the two rectangles after the delete")
        choose_in_window(s, app, OBJECT_MENU, IMPORT, FROM_FILE)
        s.file_dialog_enter(app, exported)
        s.move(1200, 1000)
        wait_swatches(s, app, [BLACK, BLUE, RED], "the three objects of the file")

    with s.step("Edit > コピー of the top object, Edit > 貼り付け into the first document"):
        select_top_row(s, app)
        s.choose(app, "編集(&E)", "コピー(&C)")
        first = s.wait_dump(app, lambda d: document_named(d, "first.vkp"), "the first document window")
        s.click(first["x"] + first["w"] // 2, first["y"] + 12)  # its title bar
        s.wait_dump(app, lambda d: (d.active_document() or {}).get("title", "").startswith("first.vkp "),
                    "the first document to become active")
        s.move(1200, 1000)
        wait_swatches(s, app, [BLUE, RED], "the first document's two rectangles")
        s.choose(app, "編集(&E)", "貼り付け(&V)...")
        s.move(1200, 1000)
        wait_swatches(s, app, [BLACK, BLUE, RED], "the pasted black rectangle on top of the first document")

    with s.step("quit without saving: each document asks, answered No"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        answered = set()

        def next_question(dump):
            return next((b for b in dump.message_boxes() if b["window"] not in answered), None)
        while True:
            box = s.wait(lambda: not app.running() or s._ended_or(app, next_question), "a question or the end")
            if box is True or not app.running():
                break
            answered.add(box["window"])
            s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
