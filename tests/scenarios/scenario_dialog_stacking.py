"""Under a window manager on a full-HD screen: the tool windows belong to the
main window (kept above it, also when a click on the canvas raises it,
never above everything), and the toolbar, tool option and snap windows ask
for no close box, and when a window manager gives them one anyway closing
only hides them until the Tab key brings them back, so no window is lost
that no menu brings back. The program's dialogs (new image, new project,
preferences, Tab settings, the colour filters, and the layer dialogs of the
layer and object windows: free rotation, layer halftone, binarisation; the
PSD save's options; an open project's properties, page creation, insertion
and removal, page-number style and web export options) and its message boxes stack above every tool window,
open centred, keep their size (no maximise, no resize handle), show every
text whole with every control inside, and close with Escape. While a dialog
is open the tool windows keep showing the active document, and afterwards
the main window has the keyboard again."""
import os
import re
import time

from kwscenario import require
from PIL import Image
from scenario_dither_setting import INFO_ROW, ONE_BIT
from scenario_layer_halftone import EIGHT_BIT, HALFTONE_ROW, double_click_row
from scenario_layer_window import LAYER, convert_layer, tool_window
from scenario_open_project import PROJECT_WINDOW, open_file, tabs_of
from scenario_page_edit import DELETE, DELETE_ITEM, INSERT, INSERT_ITEM
from scenario_project_dialogs import (PAGE_ADD, PAGE_ADD_ITEM, PROPERTIES, PROPERTIES_ITEM, layer_window as
                                      project_window, make_and_open_project)

WINDOW_MANAGER = True
SCREEN = (1920, 1080)

STYLE_ITEM, STYLE = ("管理(&M)", "ノンブル設定(&O)..."), "ノンブル設定 (プロジェクト)"
WEB_ITEM, WEB = ("管理(&M)", "出力(&E)", "ウェブ用に出力(&W)..."), "プロジェクトをウェブ出力"
FILE_MENU = "ファイル(&F)"
WINDOW_MENU = "ウィンドウ(&W)"
FILTER_MENU = "フィルタ(&T)"
COLOUR_MENU = "色調補正(&C)"
NO_CLOSE = ["ツール", "ツールオプション", "スナップ設定"]
MWM_FUNCTIONS, MWM_CLOSE = 0x1, 0x20  # the Motif hints' flag for the functions word, and its close bit
SAVE_AS = "名前を付けて保存(&A)..."
DIALOGS = [  # menu path, title, and the name typed into the file dialog the path opens, if it opens one
    ((FILE_MENU, "新規作成(&N)..."), "画像の新規作成"),
    ((FILE_MENU, "新規プロジェクト(&M)..."), "プロジェクトの新規作成"),
    ((FILE_MENU, "環境設定(&E)..."), "環境設定"),
    ((WINDOW_MENU, "隠すウィンドウの設定(&H)..."), "Tabキー設定"),
    ((FILTER_MENU, COLOUR_MENU, "色相(&H)..."), "色相・彩度・明度"),
    ((FILTER_MENU, COLOUR_MENU, "チャンネル(&C)..."), "チャンネル"),
    ((FILTER_MENU, COLOUR_MENU, "ポスタリゼーション(&P)..."), "ポスタリゼーション"),
    ((FILE_MENU, SAVE_AS), "PSD保存オプション", "stacking.psd"),
]


def xprop(s, wid, name):
    return s.x("xprop", "-id", str(wid), name, check=False)


def transient_for(s, wid):
    m = re.search(r"window id # (0x[0-9a-f]+)", xprop(s, wid, "WM_TRANSIENT_FOR"))
    return int(m.group(1), 16) if m else None


def stacking(s):
    """The managed windows from the bottom to the top."""
    out = s.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING", check=False)
    return [int(h, 16) for h in re.findall(r"0x[0-9a-f]+", out)]


def tool_windows(dump, main):
    return [w for w in dump.windows if w.get("window") != main.get("window") and w.cls == "QMainWindow"
            and not w.get("modal")]


def check_stacked_above_tools(s, app, window, what, owner=None):
    """The window is kept above its owner (the main window unless given) and every tool window."""
    dump = app.dump()
    main = dump.main_window()
    owner = owner or main
    order = stacking(s)
    wid = window.get("window")
    require(wid in order, f"{what} is not managed by the window manager")
    require(transient_for(s, wid) == owner.get("window"), f"{what} does not belong to {owner.get('title')!r}")
    require(order.index(owner.get("window")) < order.index(wid), f"{what} lies under {owner.get('title')!r}")
    above = [t.get("title") for t in tool_windows(dump, main) if t.get("window") in order
             and order.index(t.get("window")) > order.index(wid)]
    require(not above, f"the tool windows {above} cover {what}")


def check_tools_above_main(s, app, what):
    """After what raised the main window (the window manager raises on the press, before the program sees
    it), its tool windows are still above it."""
    dump = app.dump()
    main = dump.main_window()
    order = stacking(s)
    covered = [t.get("title") for t in tool_windows(dump, main) if t.get("window") in order
               and order.index(t.get("window")) < order.index(main.get("window"))]
    require(not covered, f"after {what} the main window covers the tool windows {covered}")


def check_dialog(s, app, title, owner=None):
    dialog = s.wait_dump(app, lambda d: d.modal_window(title), f"the dialog {title!r}")
    s.screenshot(title)
    check_stacked_above_tools(s, app, dialog, f"the dialog {title!r}", owner)
    cx, cy = dialog.center
    require(abs(cx - SCREEN[0] // 2) <= 40 and abs(cy - SCREEN[1] // 2) <= 60,
            f"the dialog {title!r} opens at {dialog.rect}, not centred on the screen")
    actions = xprop(s, dialog.get("window"), "_NET_WM_ALLOWED_ACTIONS")
    offered = [a for a in ("MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE") if f"_NET_WM_ACTION_{a}" in actions]
    require(not offered, f"the window manager offers {offered} for the dialog {title!r} of a fixed size")
    clipped = [(n.cls, n.get("text")) for n in dialog.walk() if n.get("clipped")]
    require(not clipped, f"the dialog {title!r} cuts the texts of {clipped}")
    x, y, w, h = dialog.rect
    outside = [(n.cls, n.get("text"), n.rect) for n in dialog.walk()
               if n.rect[0] < x or n.rect[1] < y or n.rect[0] + n.rect[2] > x + w or n.rect[1] + n.rect[3] > y + h]
    require(not outside, f"the dialog {title!r} has controls outside it: {outside}")
    return dialog


def open_by_menu(s, app, path, typed):
    """The menu path chosen; the name typed into the file dialog it opens, when one is given."""
    s.choose(app, *path)
    if typed:
        s.file_dialog_enter(app, typed[0])


def check_dialog_steps(s, app, name, open_dialog, title):
    """The dialog opened by open_dialog: above the tool windows, centred and
    whole; the tool windows still show the document while it is open; Escape
    closes it, and afterwards the main window has the keyboard again."""
    with s.step(f"{name}: above the tool windows, centred and whole"):
        before = document_windows_state(app)
        open_dialog()
        check_dialog(s, app, title)
    with s.step(f"{title}: the tool windows still show the document"):
        s.wait_dump(app, lambda d: d.modal_window(title), f"the dialog {title!r}")
        time.sleep(0.5)  # several ticks of the watch timer, which refreshes the windows that follow the document
        during = document_windows_state(app)
        require(before == during, f"the layer and object windows changed while {title!r} was open: "
                f"{before} became {during}")
    with s.step(f"{title}: Escape closes it and the main window has the keyboard again"):
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: d.modal_window(title) is None, f"the dialog {title!r} to close")
        s.wait_dump(app, main_has_keyboard(app), "the main window to be active with its document")


def layer_window(dump):
    return tool_window(dump, LAYER)


LAYER_DIALOGS = [  # what opens it, the layer conversion its command needs first (item, kind), the opening, the title
    ("the layer window's 回転角の指定", None,
     lambda s, app: s.choose_in(app, layer_window, "編集(&E)", "レイヤーの回転(&R)", "回転角の指定(&N)..."), "指定角回転"),
    ("the object window's halftone row", (EIGHT_BIT, 1),
     lambda s, app: double_click_row(s, app, HALFTONE_ROW), "ハーフトーン設定"),
    ("the object window's information row", (ONE_BIT, 0),
     lambda s, app: double_click_row(s, app, INFO_ROW), "二値化設定"),
]


def main_has_keyboard(app):
    return lambda d: (d.main_window() or {}).get("active") and d.active_document() is not None


def run(s):
    Image.new("RGB", (300, 200), (200, 30, 30)).save(os.path.join(s.docs, "picture.png"))
    with s.step("start with a picture"):
        app = s.start("picture.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
    with s.step("the tool windows belong to the main window"):
        dump = app.dump()
        main = dump.main_window()
        tools = tool_windows(dump, main)
        require(len(tools) >= 8, f"only the tool windows {[t.get('title') for t in tools]} are shown")
        for tool in tools:
            wid = tool.get("window")
            require(transient_for(s, wid) == main.get("window"),
                    f"the tool window {tool.get('title')!r} does not belong to the main window")
            state = xprop(s, wid, "_NET_WM_STATE")
            require("_NET_WM_STATE_ABOVE" not in state,
                    f"the tool window {tool.get('title')!r} is kept above every window of the desktop")
        x, y, w, h = dump.active_document().rect
        s.click(x + w // 2, y + h // 2)
        check_tools_above_main(s, app, "a click on the canvas")
    with s.step("the toolbar, tool option and snap windows ask for no close box"):
        for title in NO_CLOSE:
            tool = next((t for t in tools if t.get("title") == title), None)
            require(tool is not None, f"no tool window {title!r}")
            words = re.findall(r"0x[0-9a-f]+", xprop(s, tool.get("window"), "_MOTIF_WM_HINTS"))
            require(len(words) >= 2 and int(words[0], 16) & MWM_FUNCTIONS and not int(words[1], 16) & MWM_CLOSE,
                    f"the window {title!r} lets the window manager close it: its frame hints are {words}")
        s.screenshot("tool windows")
    with s.step("closed with the close box this window manager gives them anyway, Tab brings them back"):
        for title in NO_CLOSE:
            tool = next(t for t in app.dump().windows if t.get("title") == title)
            # The window manager's close (Alt+F4 on the window), as its close button does.
            s.x("xdotool", "windowactivate", "--sync", str(tool.get("window")), check=False)
            s.x("xdotool", "key", "alt+F4")
            s.wait_dump(app, lambda d: not any(t.get("title") == title for t in d.windows), f"{title!r} to close")
        for _ in range(2):  # the Window menu's item of the Tab key: hide, then show
            menu = s.open_menu(app, WINDOW_MENU)
            item = next(i for i in menu.items() if i["text"].split("\t")[0].endswith("(&T)"))  # its caption turns
            s.click(*item.center)
            s.wait(lambda: not app.dump().menus(), "the menu to close")
        s.wait_dump(app, lambda d: all(any(t.get("title") == title for t in d.windows) for title in NO_CLOSE),
                    f"the Tab key to bring back {NO_CLOSE}")

    for path, title, *typed in DIALOGS:
        check_dialog_steps(s, app, " > ".join(path + tuple(typed)), lambda: open_by_menu(s, app, path, typed), title)
    for name, conversion, open_dialog, title in LAYER_DIALOGS:
        if conversion:
            with s.step(f"the layer made {conversion[0]}"):
                convert_layer(s, app, *conversion)
        check_dialog_steps(s, app, name, lambda: open_dialog(s, app), title)
    with s.step("a project made and opened beside the picture"):
        os.makedirs(os.path.join(s.docs, "book"))
        make_and_open_project(s, app, os.path.join(s.docs, "book", "book.vkps"))
    for path, title in ((PROPERTIES_ITEM, PROPERTIES), (PAGE_ADD_ITEM, PAGE_ADD), (INSERT_ITEM, INSERT),
                        (DELETE_ITEM, DELETE)):
        check_dialog_steps(s, app, " > ".join(path), lambda: s.choose_in(app, project_window, *path), title)
    with s.step("the project reopened with page numbers on"):
        book = os.path.join(s.docs, "book", "book.vkps")
        with open(book, encoding="utf-8") as f:
            text = f.read()
        with open(book, "w", encoding="utf-8") as f:
            f.write(text.replace('nombre="false"', 'nombre="true"', 1))
        open_file(s, app, book)
        s.wait_dump(app, lambda d: (lambda w: w and tabs_of(w).get("current") == 0)(project_window(d)),
                    "the project tab")
    check_dialog_steps(s, app, " > ".join(STYLE_ITEM), lambda: s.choose_in(app, project_window, *STYLE_ITEM), STYLE)

    def open_web_options():
        s.choose_in(app, project_window, *WEB_ITEM)
        s.file_dialog_enter(app, s.docs)
    check_dialog_steps(s, app, " > ".join(WEB_ITEM), open_web_options, WEB)

    with s.step("a message box stacks above the tool windows"):
        document = app.dump().active_document()
        x, y, w, h = document.rect
        s.drag([(x + w // 2 - 60, y + h // 2), (x + w // 2 + 60, y + h // 2 + 30)])
        s.choose(app, FILE_MENU, "閉じる(&C)")
        box = s.wait_message_box(app)
        s.screenshot("question")
        check_stacked_above_tools(s, app, box, "the question before closing")
        s.answer_message_box(app, box, "キャンセル")
        require(app.dump().active_document() is not None, "Cancel closed the document")
    with s.step("quit without saving"):
        s.choose(app, FILE_MENU, "終了(&Q)")
        box = s.wait_message_box(app)
        s.answer_message_box(app, box, "いいえ(&N)")
        app.wait_exit()


def document_windows_state(app):
    """What the layer and object windows show of the active document: their titles and their controls' texts
    and states (they are cleared and turned off when they see no document)."""
    dump = app.dump()
    shown = []
    for w in dump.windows:
        title = w.get("title") or ""
        if title in (LAYER, PROJECT_WINDOW) or title.startswith("レイヤー情報"):  # the layer window with a project too
            shown.append((title, [(n.cls, n.get("text"), n.get("enabled")) for n in w.walk()]))
    require(len(shown) == 2, f"the layer and object windows are not both shown: {[w.get('title') for w in dump.windows]}")
    return sorted(shown)  # in the same order however they are stacked
