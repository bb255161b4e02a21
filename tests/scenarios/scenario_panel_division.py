"""A native document whose vector layer holds the rectangular panel frame
(1, 2, 100, 80) opens; a right click inside the frame opens the canvas popup,
whose "コマを分割(&D)..." opens the panel division dialog "コマ分割" with 2
rows and 1 column. Cancel divides nothing. Then 2 rows and 2 columns with
gaps of 0 divide the frame into four frames of 50 x 40 that tile it, as one
step: Ctrl+Z gives the one frame back. Typing 1 row and 1 column turns OK
off. The objects are read from the document window's part of the dump."""
import os
import shutil

from kwscenario import Node, require

SIZE = (200, 150)
HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "コマ分割"
RECT_FRAME = 6
FRAME = (1, 2, 100, 80)


def document(dump):
    active = dump.active_document()
    return active.get("document") if active else None


def frames(dump):
    doc = document(dump)
    objects = doc.get("objects", []) if doc else []
    return sorted((o["x"], o["y"], o["w"], o["h"]) for o in objects if o["kind"] == RECT_FRAME)


def division_dialog(dump):
    return dump.modal_window(TITLE)


def edits(dialog):
    """Rows, columns, the horizontal gap and the vertical gap, in the dialog's order."""
    found = sorted((e for e in dialog.walk() if e.cls == "QLineEdit"), key=lambda e: (e.rect[1], e.rect[0]))
    require(len(found) == 4, f"the dialog shows {len(found)} edits, not rows, columns and two gaps")
    return found


def button(dialog, text):
    found = next((b for b in dialog.walk() if b.get("text") == text), None)
    require(found is not None, f"the dialog has no button {text!r}")
    return found


def run(s):
    shutil.copy(os.path.join(HERE, "data", "objects.vkp"), os.path.join(s.docs, "objects.vkp"))

    with s.step("start with objects.vkp"):
        app = s.start("objects.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: frames(d) == [FRAME], f"the one panel frame {FRAME}",
                    describe=lambda d: f"the document reads {document(d)}")
        others = len(document(app.dump())["objects"]) - 1

    def open_dialog(label):
        ox, oy = s.canvas_origin(app, SIZE)
        s.click(ox + 50, oy + 40, button=3)
        menu = s.wait_dump(app, lambda d: d.menus()[-1] if len(d.menus()) == 1 else None, "the canvas popup menu")
        item = next((i for i in Node(menu).items() if i["text"].startswith("コマを分割") and not i["separator"]), None)
        require(item is not None and item["enabled"], "the popup has no enabled item コマを分割(&D)...; it shows "
                f"{[(i['text'], i['enabled']) for i in Node(menu).items()]}")
        s.click(*Node(item).center)
        dialog = s.wait_dump(app, division_dialog, f"the panel division dialog ({label})")
        s.screenshot(f"dialog {label}")
        return dialog

    def type_into(edit, text):
        s.click(*edit.center)
        s.key(app, "ctrl+a")
        s.type(app, text)

    with s.step("the popup opens the dialog at 2 rows, 1 column; Cancel divides nothing"):
        dialog = open_dialog("first")
        rows, columns, _, _ = edits(dialog)
        require(rows.get("text") == "2" and columns.get("text") == "1",
                f"the dialog opened at {rows.get('text')} x {columns.get('text')}, not 2 x 1")
        require(button(dialog, "OK").get("enabled", True), "OK is off for 2 x 1")
        s.click(*button(dialog, "キャンセル").center)
        s.wait_dump(app, lambda d: not division_dialog(d), "the dialog to close")
        require(frames(app.dump()) == [FRAME], f"Cancel changed the frames to {frames(app.dump())}")

    with s.step("1 x 1 turns OK off"):
        dialog = open_dialog("one by one")
        rows, _, _, _ = edits(dialog)
        type_into(rows, "1")
        s.wait_dump(app, lambda d: division_dialog(d) and not button(division_dialog(d), "OK").get("enabled", True),
                    "OK to turn off")

    with s.step("2 x 2 without gaps divides the frame into four"):
        dialog = app.dump().window(app.dump().modal)
        rows, columns, gap_x, gap_y = edits(dialog)
        type_into(rows, "2")
        type_into(columns, "2")
        type_into(gap_x, "0")
        type_into(gap_y, "0")
        s.click(*button(division_dialog(app.dump()), "OK").center)
        want = sorted([(1, 2, 50, 40), (51, 2, 50, 40), (1, 42, 50, 40), (51, 42, 50, 40)])
        s.wait_dump(app, lambda d: not division_dialog(d) and frames(d) == want, f"the four frames {want}",
                    describe=lambda d: f"the document reads {document(d)}")
        require(len(document(app.dump())["objects"]) == others + 4, "the other objects did not stay as they were")
        s.screenshot("divided")

    with s.step("Ctrl+Z gives the one frame back"):
        s.key(app, "ctrl+z")
        s.wait_dump(app, lambda d: frames(d) == [FRAME], f"the one frame {FRAME} again",
                    describe=lambda d: f"the document reads {document(d)}")

    with s.step("quit: the document is as it was opened"):
        s.quit(app)
