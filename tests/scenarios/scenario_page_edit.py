"""A new two-page project (File > 新規プロジェクト at 50 dpi, with page
numbers): a double click on page 1 offers its creation, and OK makes
0001.vkp and opens it. Strokes drawn, File > 保存 and the window closed, the
project tab's list shows the page's new thumbnail. ページ > 挿入 of one page
puts a blank page before it (the list grows, the thumbnail moves to page 2's
place); ページ > 削除 names that blank page and removes it again. With the
page open again, ページ > ノンブル調整 > ページ単位の位置調整 moves its
number up on the canvas while 20 mm are typed, and Cancel puts it back; the
project file never sees it. Each dialog closes with Escape, changing nothing
(the insert and delete dialogs' stacking over the tool windows is the
dialog_stacking scenario's)."""
import os

from kwscenario import is_dark, luminance, require
from scenario_new_project import FILE_MENU, ITEM, project_dialog
from scenario_open_page import back_to_project_tab, layer_tab_shown, linked
from scenario_open_project import TABS, tabs_of
from scenario_page_list import ROW, page_centre
from scenario_project_dialogs import PAGE_ADD, center, layer_window, modal
from strokes import OFF_CANVAS

INSERT = "空ページの挿入"
DELETE = "ページの削除"
ADJUST = "ノンブル位置の調整 (ページ補正)"
NUMBERS = "ノンブル出力"
PAGE_MENU = "ページ(&P)"
INSERT_ITEM = (PAGE_MENU, "挿入(&I)...")
DELETE_ITEM = (PAGE_MENU, "削除(&R)...")
ADJUST_ITEM = (PAGE_MENU, "ノンブル調整(&N)", "ページ単位の位置調整(&A)...")


def retype(s, app, dialog, old, new):
    """The dialog's line edit that shows old gets new typed over it."""
    edit = next((e for e in dialog.walk() if e.cls == "QLineEdit" and e.get("text") == old), None)
    require(edit is not None, f"no box shows {old!r}: {[e.get('text') for e in dialog.walk() if e.cls == 'QLineEdit']}")
    s.click(*edit.center)
    s.key(app, "ctrl+a")
    s.type(app, new)


def thumbnail_dark_rows(s, app, row, left, label):
    """How many pixel rows of the page's picture in the list hold dark pixels."""
    screen = s.settled_screen(app, label)
    x, y = page_centre(app, row, left)
    half = ROW // 2 - 4
    return sum(1 for py in range(y - half, y + half)
               if any(is_dark(screen.getpixel((px, py))) for px in range(x - 12, x + 13)))


def canvas_of(app):
    document = app.dump().active_document()
    require(document is not None, "no document window is active")
    return max(document.find_all(cls="QWidget"), key=lambda n: n["w"] * n["h"])


def number_shift(before, now, box, skip):
    """How far up what changed inside box (and outside skip) moved: the mean
    row of the pixels that lightened (where the number was) less that of
    those that darkened (where it is now); None while little changed."""
    x0, y0, w, h = box
    sx, sy, sw, sh = skip
    went, came = [], []
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if sx <= x < sx + sw and sy <= y < sy + sh:
                continue
            a, b = luminance(before.getpixel((x, y))), luminance(now.getpixel((x, y)))
            if b > a + 40:
                went.append(y)
            elif b < a - 40:
                came.append(y)
    if len(went) < 3 or len(came) < 3:
        return None
    return sum(went) / len(went) - sum(came) / len(came)


def page_dialog(s, app, item, title, book):
    """The dialog of the page menu's item, opened again after Escape closed
    it the first time, changing nothing."""
    before = open(book, "rb").read()
    s.choose_in(app, layer_window, *item)
    s.wait_dump(app, modal(title), f"the dialog {title!r}")
    s.key(app, "Escape")
    s.wait_dump(app, lambda d: d.modal_window(title) is None, f"Escape to close {title!r}")
    require(open(book, "rb").read() == before, f"Escape in {title!r} changed the project file")
    s.choose_in(app, layer_window, *item)
    return s.wait_dump(app, modal(title), f"the dialog {title!r}")


def run(s):
    folder = os.path.join(s.docs, "book")
    os.makedirs(folder)
    book = os.path.join(folder, "book.vkps")
    page1 = os.path.join(folder, "0001.vkp")

    with s.step("a new project of two pages at 50 dpi"):
        app = s.start()
        s.wait_main_window(app)
        s.choose(app, FILE_MENU, ITEM)
        dialog = s.wait_dump(app, project_dialog, "the project dialog")
        retype(s, app, dialog, "8", "2")
        retype(s, app, s.wait_dump(app, project_dialog, "the project dialog"), "600", "50")
        numbers = next((b for b in s.wait_dump(app, project_dialog, "the project dialog").walk()
                        if b.cls == "QCheckBox" and b.get("text") == NUMBERS), None)
        require(numbers is not None, f"the dialog has no box {NUMBERS!r}")
        if not numbers.get("checked"):
            s.click(*numbers.center)
            s.wait_dump(app, lambda d: next(b for b in project_dialog(d).walk() if b.get("text") == NUMBERS)
                        .get("checked"), f"{NUMBERS!r} to be ticked")
        s.press_button(app, s.wait_dump(app, project_dialog, "the project dialog"), "OK")
        s.file_dialog_enter(app, book)
        s.wait_file(book)
        require(linked(book) == ["", ""], f"book.vkps links {linked(book)}")
        tabs = tabs_of(s.wait_dump(app, layer_window, "the project's layer window"))
        s.click(*center(tabs.get("places")[tabs.get("entries").index(TABS[0])]))
        s.wait_dump(app, lambda d: tabs_of(layer_window(d)).get("current") == 0, "the project tab")

    with s.step("a double click on page 1 makes 0001.vkp and opens it"):
        s.double_click(*page_centre(app, 0, True))
        s.press_button(app, s.wait_dump(app, modal(PAGE_ADD), f"the dialog {PAGE_ADD!r}"), "OK")
        s.wait_file(page1)
        s.wait(lambda: linked(book) == ["0001.vkp", ""], "book.vkps to link page 1")
        s.wait_dump(app, layer_tab_shown, "the new page's layers")
        back_to_project_tab(s, app)
        blank = thumbnail_dark_rows(s, app, 0, True, "the new page in the list")

    with s.step("strokes on page 1, saved, its window closed: the list shows them"):
        document = app.dump().active_document()
        require("0001" in (document.get("title") or ""), f"{document.get('title')!r} is in front, not 0001.vkp")
        cx, cy = canvas_of(app).center
        for dy in range(-60, 61, 12):
            s.drag([(cx - 80 + i * 20, cy + dy) for i in range(9)])
        saved = os.path.getmtime(page1)
        s.choose(app, FILE_MENU, "保存(&S)")
        s.wait(lambda: os.path.getmtime(page1) != saved, "0001.vkp to be written again")
        s.close_document(app, app.dump().active_document())
        s.wait_dump(app, lambda d: not d.documents(), "the page's window to close")
        shown = lambda: thumbnail_dark_rows(s, app, 0, True, "the saved page in the list")
        s.wait(lambda: shown() >= blank + 4, "the list to show the strokes in page 1's thumbnail",
               describe=lambda: f"{shown()} dark rows, {blank} before the strokes")

    with s.step("ページ > 挿入: Escape, then one blank page before page 1"):
        dialog = page_dialog(s, app, INSERT_ITEM, INSERT, book)
        require("1" in [e.get("text") for e in dialog.walk() if e.cls == "QLineEdit"], "the count is not 1")
        s.press_button(app, dialog, "OK")
        s.wait(lambda: linked(book) == ["", "0001.vkp", ""], "book.vkps to list a blank page first")
        moved = lambda: thumbnail_dark_rows(s, app, 1, False, "the page moved to page 2")
        s.wait(lambda: moved() >= blank + 4, "the thumbnail to show as page 2, right of the second row",
               describe=lambda: f"{moved()} dark rows there")

    with s.step("ページ > 削除: Escape, then the blank page named and removed"):
        dialog = page_dialog(s, app, DELETE_ITEM, DELETE, book)
        texts = [n.get("text") for n in dialog.walk()]
        require("削除対象 (1p のみ)" in texts, f"the dialog shows {texts}, not the target 削除対象 (1p のみ)")
        rows = [r for n in dialog.walk() if n.cls == "QListWidget" for r in n.get("entries") or []]
        require(rows == ["未作成"], f"the list of pages reads {rows}")
        s.press_button(app, dialog, "OK")
        s.wait(lambda: linked(book) == ["0001.vkp", ""], "book.vkps to list page 1 first again")
        s.wait(lambda: thumbnail_dark_rows(s, app, 0, True, "page 1 again") >= blank + 4,
               "the thumbnail back in page 1's place")
        require(os.path.exists(page1), "0001.vkp went with the page")

    with s.step("the page-number adjustment moves the number live; Cancel puts it back"):
        s.double_click(*page_centre(app, 0, True))
        document = s.wait_dump(app, lambda d: next((w for w in d.documents() if "0001" in (w.get("title") or "")),
                                                   None), "0001.vkp opened")
        x, y, w, h = document.rect
        s.double_click(x + w // 2, y + 10, delay=100)  # maximised: the whole page in view, its number too
        s.wait_dump(app, lambda d: (d.active_document() or {"h": 0})["h"] > h + 200, "the page's window maximised")
        back_to_project_tab(s, app)
        s.move(*OFF_CANVAS)
        canvas = canvas_of(app).rect
        before = s.settled_screen(app, "the number where it was")
        kept = open(book, "rb").read()
        dialog = page_dialog(s, app, ADJUST_ITEM, ADJUST, book)
        edits = [e for e in dialog.walk() if e.cls == "QLineEdit"]
        require([e.get("text") for e in edits] == ["0", "0"], f"the adjustments read {[e.get('text') for e in edits]}")
        s.click(*edits[1].center)
        s.key(app, "ctrl+a")
        s.type(app, "20")  # millimetres up: 39 pixels at 50 dpi and 100 %
        s.move(*OFF_CANVAS)
        shift = lambda: number_shift(before, s.screen("live"), canvas, dialog.rect)
        s.wait(lambda: 30 <= (shift() or 0) <= 48, "the number to move up on the canvas while the dialog is open",
               describe=lambda: f"moved by {shift()} pixels")
        s.press_button(app, s.wait_dump(app, modal(ADJUST), "the dialog"), "キャンセル")
        s.wait_dump(app, lambda d: d.modal_window(ADJUST) is None, "the dialog to close")
        s.move(*OFF_CANVAS)
        nothing = (0, 0, 0, 0)
        s.wait(lambda: number_shift(before, s.screen("put back"), canvas, nothing) is None,
               "the number back where it was")
        require(open(book, "rb").read() == kept, "the project file changed")

    with s.step("quit"):
        s.quit(app)
