"""Opening pages from the project tab's list. In a two-page project whose
first page is a document and whose second has none, a double click on page 1
opens 0001.vkp and turns the layer window to its layers. A double click on
page 2 offers ページの作成 proposing 0002; its OK saves 0002.vkp in the
project's folder, opens it and links page 2 to it. Page 1 again focuses its
window instead of opening another, and the tab stays."""
import os
import re
import subprocess

from kwscenario import require
from scenario_open_project import tabs_of
from scenario_page_list import COLOURS, open_book, page_centre
from scenario_project_dialogs import PAGE_ADD, layer_window, modal


def linked(book):
    return re.findall(r'filename="([^"]*)"', open(book, encoding="utf-8").read())


def page_windows(app, name):
    return [w for w in app.dump().documents() if name in (w.get("title") or "")]


def layer_tab_shown(d):
    window = layer_window(d)
    return window is not None and tabs_of(window).get("current") == 1


def back_to_project_tab(s, app):
    tabs = tabs_of(layer_window(app.dump()))
    place = tabs.get("places")[0]
    s.click(place["x"] + place["w"] // 2, place["y"] + place["h"] // 2)
    s.wait_dump(app, lambda d: tabs_of(layer_window(d)).get("current") == 0, "the project tab")


def run(s):
    folder = os.path.join(s.docs, "book")
    os.makedirs(folder)
    writer = os.path.join(os.path.dirname(s.program), "page_document_writer")
    r, g, b = COLOURS[0]
    subprocess.run([writer, os.path.join(folder, "0001.vkp"), "700", "1000", f"{r:02x}{g:02x}{b:02x}"], check=True)
    book = os.path.join(folder, "book.vkps")
    with open(book, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Project begin="1" dir="0" width="700" height="1000"'
                ' unitx="0" unity="0" dpi="72" type="-1"><Page filename="0001.vkp"/><Page filename=""/>'
                "</Project>\n")

    with s.step("a double click on page 1 opens its document and shows its layers"):
        app = s.start()
        s.wait_main_window(app)
        open_book(s, app, book)
        s.double_click(*page_centre(app, 0, True))
        s.wait_dump(app, lambda d: any("0001" in (w.get("title") or "") for w in d.documents()), "0001.vkp's window")
        s.wait_dump(app, layer_tab_shown, "the layer tab")
        s.screenshot("page 1 opened")
    with s.step("a double click on page 2 offers its creation, proposing 0002"):
        back_to_project_tab(s, app)
        s.double_click(*page_centre(app, 1, False))
        dialog = s.wait_dump(app, modal(PAGE_ADD), f"the dialog {PAGE_ADD!r}")
        require(any(e.cls == "QLineEdit" and e.get("text") == "0002" for e in dialog.walk()),
                "the proposed name is not 0002")
        s.press_button(app, dialog, "OK")
        s.wait_file(os.path.join(folder, "0002.vkp"))
        s.wait(lambda: linked(book) == ["0001.vkp", "0002.vkp"], "book.vkps to link page 2 to 0002.vkp")
        s.wait_dump(app, layer_tab_shown, "the new page's layers")
        s.screenshot("page 2 made")
    with s.step("page 1 again: its window is focused, no second one opens"):
        back_to_project_tab(s, app)
        s.double_click(*page_centre(app, 0, True))
        s.wait_dump(app, lambda d: "0001" in (d.active_document() or {}).get("title", ""), "0001.vkp in front")
        require(len(page_windows(app, "0001")) == 1, "page 1 opened twice")
        require(tabs_of(layer_window(app.dump())).get("current") == 0, "focusing changed the tab")
    with s.step("quit"):
        s.quit(app)
