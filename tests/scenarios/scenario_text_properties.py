"""The text dialog of a text object, opened by a double-click on its row in
the object window: ticking 太字 previews the bold text on the canvas at once
(its box grows), OK keeps it, and Ctrl+Z gives the narrower box back.
Opened again from Object > プロパティ(&P)..., the same tick and キャンセル
leave the text as it was. The boxes are read from the document window's part
of the dump. A text in a face without the letters it holds (kanji in DejaVu
Sans) shows them on the canvas and in a PNG export, drawn by the Japanese
family."""
import os

from kwscenario import is_dark, require
from PIL import Image
from scenario_object_window import (OBJECT_MENU, choose_in_window, client_of, object_window, quit_without_saving,
                                    vector_objects)

TITLE = "テキストオブジェクトの編集"
SIZE = (200, 150)
LACKING = ('<S c="000000" aa="false" visible="true" alpha="255" type="text" font="DejaVu Sans" unit="pixel" cs="28"'
           ' cm="0" lm="0" column="false" bold="false" italic="false" strike="false" under="false" align="left"'
           ' ofsx="10" ofsy="20"><Line text="台詞台詞"/></S>')
TEXT_AREA = (14, 24, 118, 44)  # inside the line's four cells on the page, clear of the object's handles
PROPERTIES = "プロパティ(&P)..."
BOLD = "太字"
TEXT = ('<S c="000000" aa="false" visible="true" alpha="255" type="text" font="IPAGothic" unit="pixel" cs="28"'
        ' cm="0" lm="0" column="false" bold="false" italic="false" strike="false" under="false" align="left"'
        ' ofsx="10" ofsy="20"><Line text="WWWWWW"/></S>')


def document(dump):
    active = dump.active_document()
    return active.get("document") if active else None


def text_box(dump):
    objects = document(dump).get("objects", []) if document(dump) else []
    return (objects[0]["w"], objects[0]["h"]) if objects else None


def dialog(dump):
    return dump.modal_window(TITLE)


def tick_bold(s, app):
    window = s.wait_dump(app, dialog, f"the dialog {TITLE!r}")
    box = next((b for b in window.walk() if b.cls == "QCheckBox" and b.get("text") == BOLD), None)
    require(box is not None, f"the dialog has no check box {BOLD!r}")
    s.click(*box.center)
    return window


def run(s):
    vector_objects(os.path.join(s.docs, "text.vkp"), TEXT)
    with s.step("start with one text object"):
        app = s.start("text.vkp")
        s.wait_main_window(app)
        plain = s.wait_dump(app, text_box, "the text object")
        require(plain[0] > 28 and plain[1] >= 20, f"the text's box is {plain}, too small for its six letters")

    with s.step("a double-click on its row opens the text dialog; 太字 previews at once"):
        client = client_of(s.wait_dump(app, object_window, "the object window"))
        row = (client["x"] + 120, client["y"] + 20)
        s.double_click(*row)
        tick_bold(s, app)
        bold = s.wait_dump(app, lambda d: text_box(d) if text_box(d) and text_box(d)[0] > plain[0] else None,
                           "the bold text's wider box", describe=lambda d: f"the text's box is {text_box(d)}")

    with s.step("OK keeps the bold text"):
        s.press_button(app, s.wait_dump(app, dialog, "the dialog"), "OK")
        s.wait(lambda: dialog(app.dump()) is None, "the dialog to close")
        s.wait_dump(app, lambda d: text_box(d) == bold, f"the box {bold}",
                    describe=lambda d: f"the text's box is {text_box(d)}")

    with s.step("Ctrl+Z gives the plain text back"):
        s.key(app, "ctrl+z")
        s.wait_dump(app, lambda d: text_box(d) == plain, f"the box {plain} again",
                    describe=lambda d: f"the text's box is {text_box(d)}")

    with s.step("Object > Properties, 太字, Cancel: the text stays plain"):
        s.move(1200, 1000)
        choose_in_window(s, app, OBJECT_MENU, PROPERTIES)
        tick_bold(s, app)
        s.wait_dump(app, lambda d: text_box(d) == bold, "the preview of the bold text",
                    describe=lambda d: f"the text's box is {text_box(d)}")
        s.press_button(app, s.wait_dump(app, dialog, "the dialog"), "キャンセル")
        s.wait(lambda: dialog(app.dump()) is None, "the dialog to close")
        s.wait_dump(app, lambda d: text_box(d) == plain, f"the box {plain} after Cancel",
                    describe=lambda d: f"the text's box is {text_box(d)}")

    with s.step("quit without saving"):
        quit_without_saving(s, app)

    vector_objects(os.path.join(s.docs, "lacking.vkp"), LACKING)
    exported = os.path.join(s.docs, "lacking.png")

    def dark_pixels(image):
        left, top, right, bottom = TEXT_AREA
        return sum(1 for y in range(top, bottom) for x in range(left, right) if is_dark(image.getpixel((x, y))))

    with s.step("a text in a face without kanji: the canvas shows its letters"):
        app = s.start("lacking.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: text_box(d), "the text object")

        def page():
            return s.canvas_pixels(app, SIZE, s.screen("page"))
        s.wait(lambda: dark_pixels(page()) > 300, "the kanji on the canvas",
               describe=lambda: f"{dark_pixels(page())} dark pixels where the line lies")

    with s.step("exported as lacking.png, the picture shows them too"):
        s.choose(app, "ファイル(&F)", "名前を付けて保存(&A)...")
        s.file_dialog_enter(app, "lacking.png")
        s.press_button(app, s.wait_dump(app, lambda d: d.modal_window("エクスポート設定"), "the export options"), "OK")
        s.wait_file(exported)
        with Image.open(exported) as image:
            shown = dark_pixels(image.convert("RGB"))
        require(shown > 300, f"lacking.png has {shown} dark pixels where the line lies")
        s.quit(app)
