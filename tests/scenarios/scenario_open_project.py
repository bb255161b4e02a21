"""A project made with File > 新規プロジェクト opens through File > 開く in
the next start of the program: the layer window comes up as the project's
window, with its two tabs, and no document window opens. The project file names its pages: one whose document
is missing and one that points out of the project's folder make the open ask
whether to go on, and the file outside stays untouched. A damaged project
file fails with the read message and leaves the project open as it was."""
import os

from kwscenario import message_text, require
from scenario_new_project import FILE_MENU, ITEM, project_dialog
from toolwindows import tool_window

OPEN = "開く(&O)..."
PROJECT_WINDOW = "プロジェクト・レイヤー"
TABS = ["プロジェクト", "レイヤー"]
MISSING = "見つからないページがありますが、続行しますか？\n\n続行するとページのリンクが外されます"
READ_FAILED = "ファイルの読み込みに失敗しました"


def tabs_of(window):
    return next((t for t in window.walk() if t.cls == "QTabBar"), None)


def open_file(s, app, path):
    s.choose(app, FILE_MENU, OPEN)
    s.file_dialog_enter(app, path)


def run(s):
    folder = os.path.join(s.docs, "book")
    os.makedirs(folder)
    book = os.path.join(folder, "book.vkps")
    outside = os.path.join(s.docs, "outside.vkp")
    with open(outside, "wb") as f:
        f.write(b"planted beside the project's folder")
    planted = os.stat(outside)

    with s.step("File > 新規プロジェクト writes book/book.vkps"):
        app = s.start()
        s.wait_main_window(app)
        require(tool_window(app.dump(), PROJECT_WINDOW) is None, "the project window shows before any project")
        s.choose(app, FILE_MENU, ITEM)
        dialog = s.wait_dump(app, project_dialog, "the project dialog")
        s.press_button(app, dialog, "OK")
        s.file_dialog_enter(app, book)
        s.wait_file(book)
        written = open(book, "rb").read()
        s.quit(app)
    with s.step("the next start: File > 開く of book.vkps opens the project"):
        app = s.start()
        s.wait_main_window(app)
        require(tool_window(app.dump(), PROJECT_WINDOW) is None, "the project window shows before the open")
        open_file(s, app, book)
        window = s.wait_dump(app, lambda d: tool_window(d, PROJECT_WINDOW), f"the window {PROJECT_WINDOW!r}")
        tabs = tabs_of(window)
        require(tabs is not None and tabs.get("entries") == TABS, f"the project window's tabs are {tabs}")
        s.screenshot("project open")
        dump = app.dump()
        require(not dump.message_boxes(), f"opening asked or reported {[message_text(b) for b in dump.message_boxes()]}")
        require(not dump.documents(), "a document window was opened for a project")
        require(open(book, "rb").read() == written, "opening wrote the project file")
    with s.step("a missing page and one outside the folder make the open ask"):
        with open(book, "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Project begin="1">'
                    '<Page filename="0001.vkp"/><Page filename="../outside.vkp"/><Page/></Project>\n')
        edited = open(book, "rb").read()
        open_file(s, app, book)
        box = s.wait_message_box(app)
        require(message_text(box) == MISSING, f"the question reads {message_text(box)!r}")
        s.screenshot("missing pages")
        s.answer_message_box(app, box, "OK")
        s.wait_dump(app, lambda d: not d.message_boxes() and tool_window(d, PROJECT_WINDOW), "the project window")
        require(open(outside, "rb").read() == b"planted beside the project's folder", "outside.vkp changed")
        require(os.stat(outside).st_mtime_ns == planted.st_mtime_ns, "outside.vkp was touched")
        require(open(book, "rb").read() == edited, "opening wrote the project file")
    with s.step("a damaged project file fails with the read message"):
        broken = os.path.join(folder, "broken.vkps")
        with open(broken, "wb") as f:
            f.write(b"<Project><Page")
        open_file(s, app, broken)
        box = s.wait_message_box(app)
        require(message_text(box) == f"{READ_FAILED}\n\n{broken}", f"the message reads {message_text(box)!r}")
        s.answer_message_box(app, box, "OK")
        s.wait_dump(app, lambda d: not d.message_boxes(), "the message to close")
        require(tool_window(app.dump(), PROJECT_WINDOW) is not None, "the project window went away")
        require(open(book, "rb").read() == edited, "book.vkps changed")
    with s.step("quit"):
        s.quit(app)
