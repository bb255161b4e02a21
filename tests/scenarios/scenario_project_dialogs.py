"""An open project's properties and a page's document. The layer window's
管理 > プロパティ shows プロジェクト設定 with the project's paper; choosing
the 同人漫画 preset and OK writes 21 x 29.8 cm into the .vkps. ページ > 作成
shows ページの作成; on its template page OK waits for a template, and with
the settings folder's template chosen it makes 0001.vkp in the project's
folder, opens it and links the first page to it."""
import os
import shutil
import xml.etree.ElementTree as ET

from kwscenario import require
from scenario_new_project import FILE_MENU, ITEM, project_dialog
from scenario_open_project import PROJECT_WINDOW, TABS, open_file, tabs_of
from toolwindows import tool_window

PROJECT_TAB = TABS[0]
PROPERTIES = "プロジェクト設定"
PAGE_ADD = "ページの作成"
PROPERTIES_ITEM = ("管理(&M)", "プロパティ(&P)...")
PAGE_ADD_ITEM = ("ページ(&P)", "作成(&C)...")
PRESET_1 = "同人漫画 ( 21.0 x 29.8 cm )"
TEMPLATE_TAB = "テンプレートから新規作成"
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def layer_window(d):
    return tool_window(d, PROJECT_WINDOW)


def modal(title):
    return lambda d: d.modal_window(title)


def ok_button(dialog):
    return next(b for b in dialog.walk() if b.cls == "QPushButton" and b.get("text") == "OK")


def edit_texts(dialog):
    return [e.get("text") for e in dialog.walk() if e.cls == "QLineEdit"]


def shows_paper(dialog, width, height):
    """The paper boxes, after the page-count and first-page boxes' own edits."""
    texts = edit_texts(dialog)
    return width in texts and height in texts and texts.index(width) + 1 == texts.index(height)


def center(place):
    return place["x"] + place["w"] // 2, place["y"] + place["h"] // 2


def make_and_open_project(s, app, book):
    """File > 新規プロジェクト's defaults written to book, the project opened with
    File > 開く (its first page chosen), and the layer window's project tab shown."""
    s.choose(app, FILE_MENU, ITEM)
    s.press_button(app, s.wait_dump(app, project_dialog, "the project dialog"), "OK")
    s.file_dialog_enter(app, book)
    s.wait_file(book)
    open_file(s, app, book)
    tabs = tabs_of(s.wait_dump(app, layer_window, f"the window {PROJECT_WINDOW!r}"))
    s.click(*center(tabs.get("places")[tabs.get("entries").index(PROJECT_TAB)]))
    s.wait_dump(app, lambda d: (lambda w: w and tabs_of(w).get("current") == 0)(layer_window(d)), "the project tab")


def run(s):
    folder = os.path.join(s.docs, "book")
    os.makedirs(folder)
    book = os.path.join(folder, "book.vkps")
    templates = os.path.join(s.config_folder, "template")
    os.makedirs(templates, exist_ok=True)
    shutil.copy(os.path.join(DATA, "objects.vkp"), os.path.join(templates, "frame.vkp"))

    with s.step("a project made, then opened with File > 開く"):
        app = s.start()
        s.wait_main_window(app)
        make_and_open_project(s, app, book)
        require(ET.parse(book).getroot().get("width") == "25.8", "the new project's paper is not 25.8 cm wide")

    with s.step("管理 > プロパティ: the project's paper, then the 同人漫画 preset and OK"):
        s.choose_in(app, layer_window, *PROPERTIES_ITEM)
        dialog = s.wait_dump(app, modal(PROPERTIES), f"the dialog {PROPERTIES!r}")
        require(shows_paper(dialog, "25.8", "36.4"), f"the boxes read {edit_texts(dialog)}")
        page_count = next(c for c in dialog.walk() if c.cls == "QComboBox" and "15" in c.get("entries", []))
        require(not page_count.get("enabled"), "the page count can be changed in the properties")
        s.screenshot("project properties")
        preset = next(c for c in dialog.walk() if c.cls == "QComboBox" and PRESET_1 in c.get("entries", []))
        s.click(*preset.center)
        s.key(app, "Down")
        s.key(app, "Return")
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and shows_paper(w, "21.0", "29.8") else None)(
            d.modal_window(PROPERTIES)), "the paper 21.0 x 29.8")
        s.press_button(app, dialog, "OK")
        s.wait(lambda: app.dump().modal_window(PROPERTIES) is None, "the dialog to close")
        root = ET.parse(book).getroot()
        require((root.get("width"), root.get("height"), root.get("unitx"), root.get("type")) == ("21", "29.8", "1", "1"),
                f"book.vkps's paper is {root.attrib}")
        require(len(root.findall("Page")) == 8, "the properties changed the page count")

    with s.step("ページ > 作成: the template page waits for a template"):
        s.choose_in(app, layer_window, *PAGE_ADD_ITEM)
        dialog = s.wait_dump(app, modal(PAGE_ADD), f"the dialog {PAGE_ADD!r}")
        name = next(e for e in dialog.walk() if e.cls == "QLineEdit" and e.get("text") == "0001")
        require(name is not None, "the proposed name is not 0001")
        s.screenshot("page add, new")
        bar = dialog.find(cls="QTabBar")
        s.click(*center(bar.get("places")[bar.get("entries").index(TEMPLATE_TAB)]))
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and w.find(cls="QTabBar").get("current") == 1 else None)(
            d.modal_window(PAGE_ADD)), "the template page")
        require(not ok_button(dialog).get("enabled"), "OK is enabled without a template")

    with s.step("frame.vkp chosen and OK: 0001.vkp in the project's folder, linked"):
        listed = next(w for w in dialog.walk() if w.cls == "QListWidget" and "frame.vkp" in w.get("entries", []))
        s.click(*center(listed.get("places")[listed.get("entries").index("frame.vkp")]))
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and ok_button(w).get("enabled") else None)(
            d.modal_window(PAGE_ADD)), "OK enabled")
        s.screenshot("page add, template chosen")
        s.press_button(app, dialog, "OK")
        page = os.path.join(folder, "0001.vkp")
        s.wait_file(page)
        s.wait_dump(app, lambda d: d.active_document(), "the page's document window")
        require(open(page, "rb").read(4) == open(os.path.join(templates, "frame.vkp"), "rb").read(4),
                "0001.vkp is no native document")
        first = ET.parse(book).getroot().find("Page")
        require(first.get("filename") == "0001.vkp", f"the first page is {first.attrib}")
        s.screenshot("page made")
    with s.step("quit"):
        s.quit(app)
