"""Whether closing asks to save: a new blank page with a stroke drawn and
taken back closes without a question; the desktop captured by File >
キャプチャ > デスクトップ画面を5秒後にキャプチャ is work no file holds, so Ctrl+Q
right after it asks first, Cancel keeps the program and No lets it end."""
from kwscenario import message_text, require
from scenario_new_recent import new_dialog, size_edits, status_text
from strokes import Canvas

WINDOW_MANAGER = True
FILE_MENU = "ファイル(&F)"
QUESTION = "閉じる前に保存しますか？"


def run(s):
    with s.step("start without a document; File > 新規作成 of 200 x 150 pixels"):
        app = s.start()
        s.wait_main_window(app)
        s.choose(app, FILE_MENU, "新規作成(&N)...")
        dialog = s.wait_dump(app, new_dialog, "the new-document dialog")
        for edit, value in zip(size_edits(dialog), ("200", "150")):
            s.click(*edit.center)
            s.key(app, "ctrl+a")
            s.type(app, value)
        dialog = s.wait_dump(app, lambda d: new_dialog(d) if new_dialog(d) and status_text(new_dialog(d)) ==
                             "200 * 150 pixel" else None, "the status bar to read 200 * 150 pixel")
        s.press_button(app, dialog, "OK")
        s.wait_dump(app, lambda d: not new_dialog(d) and d.active_document(), "the new document window")

    with s.step("draw a stroke and take it back with Ctrl+Z"):
        canvas = Canvas(s, app)
        canvas.draw(1)
        canvas.wait_shows({1}, "the stroke")
        s.key(app, "ctrl+z")
        canvas.wait_shows(set(), "the canvas without the stroke")

    with s.step("closing the page whose edits were all undone asks nothing"):
        s.close_document(app, app.dump().active_document())
        s.wait_dump(app, lambda d: d.message_boxes() or not d.documents(), "the window to close",
                    describe=lambda d: f"the boxes read {[message_text(b) for b in d.message_boxes()]}")
        boxes = app.dump().message_boxes()
        require(not boxes, f"closing asked {message_text(boxes[0])!r} though nothing was left to save"
                if boxes else "")

    with s.step("capture the desktop: a new document five seconds later"):
        s.choose(app, FILE_MENU, "キャプチャ(&K)", "デスクトップ画面を5秒後にキャプチャ(&D)")
        s.wait_dump(app, lambda d: d.active_document(), "the captured document")

    with s.step("Ctrl+Q asks before the capture goes; Cancel keeps the program"):
        s.key(app, "ctrl+q")
        box = s.wait_message_box(app)
        text = message_text(box)
        require(text.startswith(QUESTION), f"the question reads {text!r}")
        s.answer_message_box(app, box, "キャンセル")
        require(app.running() and app.dump().documents(), "Cancel did not keep the captured document")

    with s.step("Ctrl+Q again, answered No: the program ends"):
        s.key(app, "ctrl+q")
        s.answer_message_box(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
