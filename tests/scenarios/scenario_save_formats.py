"""File > 名前を付けて保存 from a document with a text object, with the text
side file switched on in config.xml: the dialog's type list offers the
formats the program writes, PSD among them; PNG
chosen there and the name typed without an extension writes out3.png, a PNG
and no native container, and the caption names it. Saved as a native
document, the text side file beside it holds the object's line."""
import os

from kwscenario import require
from PIL import Image
from scenario_object_window import vector_objects

WINDOW_MANAGER = True
FILE_MENU = "ファイル(&F)"
SAVE_AS = "名前を付けて保存(&A)..."
PNG = "PNG (*.png)"
EXPORT = "エクスポート設定"
TEXT = ('<S c="000000" aa="false" visible="true" alpha="255" type="text" font="IPAGothic" unit="pixel" cs="28"'
        ' cm="0" lm="0" column="false" bold="false" italic="false" strike="false" under="false" align="left"'
        ' ofsx="10" ofsy="20"><Line text="WWWWWW"/></S>')
CONFIG = ('<?xml version="1.0" encoding="UTF-8"?>\n<Config><MainWindow>'
          '<TextSave type="bool" value="true"/></MainWindow></Config>\n')


def types_box(dump):
    dialog = (dump.file_dialogs() or [None])[0]
    return dialog.find(name="fileTypeCombo") if dialog else None


def caption_of(dump):
    active = dump.active_document()
    return active.get("title") if active else None


def run(s):
    vector_objects(os.path.join(s.docs, "text.vkp"), TEXT)
    os.makedirs(s.config_folder, exist_ok=True)
    with open(os.path.join(s.config_folder, "config.xml"), "w", encoding="utf-8") as f:
        f.write(CONFIG)
    exported = os.path.join(s.docs, "out3.png")

    with s.step("start with a document holding one text object"):
        app = s.start("text.vkp")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the document window")

    with s.step("Save As offers the formats the program writes, PSD among them"):
        s.choose(app, FILE_MENU, SAVE_AS)
        types = s.wait_dump(app, types_box, "the file dialog's type list")
        entries = types.get("entries", [])
        require(PNG in entries and any(e.startswith("TIFF") for e in entries) and any("PSD" in e for e in entries),
                f"the type list offers {entries}")

    with s.step("choose PNG in the type list"):
        s.click(*types.center)  # the list opens; the keys move through it
        steps = entries.index(PNG) - types.get("current", 0)
        require(steps > 0, f"PNG stands before the first entry shown in {entries}")
        s.x("xdotool", "key", "--delay", "80", *(["Down"] * steps), "Return")
        s.wait_dump(app, lambda d: types_box(d) and types_box(d).get("text") == PNG, "the type list to show PNG",
                    describe=lambda d: f"it shows {types_box(d).get('text') if types_box(d) else None!r}")

    with s.step("type out3 without an extension: out3.png is written as a PNG"):
        s.file_dialog_enter(app, "out3")
        options = s.wait_dump(app, lambda d: d.modal_window(EXPORT), f"the dialog {EXPORT!r}")
        s.press_button(app, options, "OK")
        s.wait_file(exported)
        require(not os.path.exists(os.path.join(s.docs, "out3.vkp")), "a native container out3.vkp was written")
        with Image.open(exported) as image:
            require(image.format == "PNG", f"out3.png holds {image.format}")
        caption = s.wait_dump(app, lambda d: caption_of(d) if (caption_of(d) or "").startswith("out3.png - ")
                              else None, "the caption to name out3.png",
                              describe=lambda d: f"the caption is {caption_of(d)!r}")
        require(exported in caption, f"the caption {caption!r} does not name {exported}")

    with s.step("Save As texts.vkp: the text side file holds the object's line"):
        s.choose(app, FILE_MENU, SAVE_AS)
        s.wait_dump(app, types_box, "the file dialog")
        s.file_dialog_enter(app, "texts.vkp")
        side = os.path.join(s.docs, "texts_t.txt")
        s.wait_file(side)
        with open(side, "rb") as f:
            text = f.read()
        require(text == b"WWWWWW\n\n", f"texts_t.txt holds {text!r}")

    with s.step("quit"):
        s.quit(app)
