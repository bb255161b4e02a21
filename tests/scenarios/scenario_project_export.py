"""A three-page project from page number 1 goes out through the project menu's
出力 > PSDファイル: the folder is chosen in the folder dialog, the PSD options
dialog is confirmed, and 0001.psd, 0002.psd and 0003.psd appear, each a flat
grey page of its document's size that psd-tools opens, each page's own grey.
A second export into the same folder asks before it overwrites; Cancel
there writes nothing. The web export's options dialog, reached the same
way, closes with Escape and writes nothing."""
import os

from kwscenario import require
from psd_tools import PSDImage
from scenario_page_list import open_book, write_book
from scenario_project_dialogs import layer_window, modal

EXPORT = ("管理(&M)", "出力(&E)")
PSD_ITEM = EXPORT + ("PSDファイル(&F)...",)
WEB_ITEM = EXPORT + ("ウェブ用に出力(&W)...",)
PSD_OPTIONS = "PSD保存オプション"
WEB_OPTIONS = "プロジェクトをウェブ出力"
NAMES = ["0001.psd", "0002.psd", "0003.psd"]


def exported(folder):
    return sorted(n for n in os.listdir(folder) if not n.startswith("."))


def run(s):
    folder = os.path.join(s.docs, "book")
    out = os.path.join(s.docs, "out")
    os.makedirs(folder)
    os.makedirs(out)
    pages = [f"{i:04d}.vkp" for i in range(1, 4)]
    book = write_book(s, folder, pages, 300, 400, fill=True, attributes=' nombre="false"')

    with s.step("open the project"):
        app = s.start()
        s.wait_main_window(app)
        open_book(s, app, book)
    with s.step("出力 > PSDファイル into a chosen folder writes the three numbered pages"):
        s.choose_in(app, layer_window, *PSD_ITEM)
        s.file_dialog_enter(app, out)
        dialog = s.wait_dump(app, modal(PSD_OPTIONS), f"the dialog {PSD_OPTIONS!r}")
        s.screenshot("PSD options")
        s.press_button(app, dialog, "OK")
        for name in NAMES:
            s.wait_file(os.path.join(out, name))
        s.wait(lambda: exported(out) == NAMES, f"the folder to hold {NAMES}, no partial file")
    with s.step("psd-tools opens every page as a flat grey image of its document"):
        greys = []
        for name in NAMES:
            psd = PSDImage.open(os.path.join(out, name))
            require((psd.width, psd.height) == (300, 400), f"{name} is {psd.width} x {psd.height}")
            require(len(list(psd)) == 0 and psd.channels == 1, f"{name} is not one flat grey image")
            greys.append(psd.composite().convert("L").getpixel((150, 200)))
        require(len(set(greys)) == 3, f"the pages' greys {greys} do not tell the three documents apart")
    with s.step("a second export asks before it overwrites; Cancel writes nothing"):
        stamps = [os.stat(os.path.join(out, n)).st_mtime_ns for n in NAMES]
        s.choose_in(app, layer_window, *PSD_ITEM)
        s.file_dialog_enter(app, out)
        box = s.wait_message_box(app)
        s.answer_message_box(app, box, "キャンセル")
        require(not app.dump().modal_window(PSD_OPTIONS), "the options were asked after Cancel")
        require([os.stat(os.path.join(out, n)).st_mtime_ns for n in NAMES] == stamps, "a page was written again")
    with s.step("the web export's options close with Escape, nothing written"):
        web = os.path.join(s.docs, "web")
        os.makedirs(web)
        s.choose_in(app, layer_window, *WEB_ITEM)
        s.file_dialog_enter(app, web)
        s.wait_dump(app, modal(WEB_OPTIONS), f"the dialog {WEB_OPTIONS!r}")
        s.screenshot("web options")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.modal_window(WEB_OPTIONS), "the web options to close")
        require(exported(web) == [], f"the web folder holds {exported(web)}")
    with s.step("quit"):
        s.quit(app)
