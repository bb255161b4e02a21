"""File > 新規プロジェクト: the project dialog offers the submission paper in
cm, OK asks for the project file, and book.vkps is written with the eight
pages the dialog proposes. A second project into the same folder is refused
with a message and writes nothing."""
import os
import xml.etree.ElementTree as ET

from kwscenario import message_text, require

FILE_MENU = "ファイル(&F)"
ITEM = "新規プロジェクト(&M)..."
TITLE = "プロジェクトの新規作成"
REFUSAL = "既存のプロジェクトがあるフォルダには作成できません"


def project_dialog(d):
    return next((w for w in d.windows if w.get("title") == TITLE), None)


def run(s):
    book = os.path.join(s.docs, "book.vkps")
    other = os.path.join(s.docs, "other.vkps")

    with s.step("open the project dialog"):
        app = s.start()
        s.wait_main_window(app)
        s.choose(app, FILE_MENU, ITEM)
        dialog = s.wait_dump(app, project_dialog, f"the dialog {TITLE!r}")
        edits = [e.get("text") for e in dialog.walk() if e.cls == "QLineEdit"]
        require("25.8" in edits and "36.4" in edits, f"the dialog's boxes read {edits}")
    with s.step("OK, then book.vkps in the file dialog"):
        s.press_button(app, dialog, "OK")
        s.file_dialog_enter(app, "book.vkps")
        s.wait_file(book)
        root = ET.parse(book).getroot()
        require(root.tag == "Project", f"book.vkps's root is {root.tag}")
        pages = root.findall("Page")
        require(len(pages) == 8, f"book.vkps holds {len(pages)} pages")
        require((root.get("width"), root.get("height"), root.get("unitx"), root.get("dpi")) ==
                ("25.8", "36.4", "1", "600"), f"book.vkps's paper is {root.attrib}")
        kept = open(book, "rb").read()
    with s.step("a second project into the same folder is refused"):
        s.choose(app, FILE_MENU, ITEM)
        dialog = s.wait_dump(app, project_dialog, f"the dialog {TITLE!r}")
        s.press_button(app, dialog, "OK")
        s.file_dialog_enter(app, "other.vkps")
        box = s.wait_message_box(app)
        require(message_text(box) == REFUSAL, f"the message reads {message_text(box)!r}")
        s.answer_message_box(app, box, "OK")
        require(not os.path.exists(other), "other.vkps was written")
        require(open(book, "rb").read() == kept, "book.vkps changed")
    with s.step("quit"):
        s.quit(app)
