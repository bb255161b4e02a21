"""File > 環境設定 and Window > 隠すウィンドウの設定: a bad thumbnail folder
name turns OK off with "Bad Folder Name" in the status line, a good one turns
it on again, OK takes the thumbnail switch, folder and size and writes
them to config.xml at once, and quitting writes them again; the Tab set without the toolbar leaves the toolbar shown when
Tab hides the other tool windows, and quitting writes the set."""
import os
import xml.etree.ElementTree as ET

from kwscenario import require

PREFERENCES = "環境設定"
TAB_SET = "Tabキー設定"
TOOLBAR = "ツール"
NAVIGATOR = "ナビゲータ"


def modal_titled(title):
    return lambda dump: dump.modal_window(title)


def node(dialog, cls, text):
    found = next((n for n in dialog.walk() if n.cls == cls and n.get("text") == text), None)
    require(found is not None, f"the dialog shows no {cls} {text!r}")
    return found


def ok_enabled(dialog):
    return node(dialog, "QPushButton", "OK").get("enabled")


def replace_text(s, app, edit, text):
    s.click(*edit.center)
    s.key(app, "ctrl+a")
    s.type(app, text)


def stored(s):
    section = ET.parse(os.path.join(s.config_folder, "config.xml")).getroot().find("MainWindow")
    require(section is not None, "config.xml has no section MainWindow")
    return {e.tag: e.get("value") for e in section}


def tool_window_shown(dump, title):
    return any(w.get("title") == title for w in dump.windows)


def toggle(s, app, caption):
    """The Window menu's Tab item, which does what the Tab key does; its caption carries the key after a tab."""
    menu = s.open_menu(app, "ウィンドウ(&W)")
    item = next((i for i in menu.items() if i["text"].split("\t")[0] == caption), None)
    require(item is not None, f"the Window menu has no {caption!r}: {[i['text'] for i in menu.items()]}")
    s.click(*item.center)
    s.wait(lambda: not app.dump().menus(), "the menu to close")


def run(s):
    with s.step("start and open File > 環境設定"):
        app = s.start()
        s.wait_main_window(app)
        s.choose(app, "ファイル(&F)", "環境設定(&E)...")
        dialog = s.wait_dump(app, modal_titled(PREFERENCES), "the preferences dialog")
        require(ok_enabled(dialog), "OK is off at the first opening")

    with s.step("a bad thumbnail folder name turns OK off, a good one on"):
        box = node(dialog, "QCheckBox", "サムネイルを自動生成する")
        s.click(box.rect[0] + 8, box.center[1])
        replace_text(s, app, node(dialog, "QLineEdit", "_thumb_"), "a*b")
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and not ok_enabled(w) else None)(
            modal_titled(PREFERENCES)(d)), "OK to turn off")
        require(any(n.get("text") == "Bad Folder Name" for n in dialog.walk()),
                "the status line does not say 'Bad Folder Name'")
        replace_text(s, app, node(dialog, "QLineEdit", "a*b"), "thumbs")
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and ok_enabled(w) else None)(
            modal_titled(PREFERENCES)(d)), "OK to turn on again")

    with s.step("a typed thumbnail size, then OK"):
        replace_text(s, app, node(dialog, "QLineEdit", "256"), "300")
        s.press_button(app, dialog, "OK")
        s.wait(lambda: modal_titled(PREFERENCES)(app.dump()) is None, "the dialog to close")

    with s.step("OK wrote config.xml at once, the program still running"):
        require(app.running(), "the program ended")
        values = stored(s)
        got = {k: values.get(k) for k in ("ThumbSave", "ThumbFolderName", "ThumbWidth")}
        require(got == {"ThumbSave": "true", "ThumbFolderName": "thumbs", "ThumbWidth": "300"},
                f"config.xml holds {got} before the quit")

    with s.step("Window > 隠すウィンドウの設定: the toolbar's box cleared, OK"):
        s.choose(app, "ウィンドウ(&W)", "隠すウィンドウの設定(&H)...")
        dialog = s.wait_dump(app, modal_titled(TAB_SET), "the Tab set dialog")
        boxes = [n for n in dialog.walk() if n.cls == "QCheckBox"]
        require(len(boxes) == 10 and all(b.get("checked") for b in boxes),
                f"the dialog shows {len(boxes)} boxes, checked {[b.get('checked') for b in boxes]}")
        box = node(dialog, "QCheckBox", TOOLBAR)
        s.click(box.rect[0] + 8, box.center[1])  # on the mark: a press past the short caption misses the box
        dialog = s.wait_dump(app, lambda d: (lambda w: w if w and not node(w, "QCheckBox", TOOLBAR).get("checked")
                                             else None)(modal_titled(TAB_SET)(d)), "the toolbar's box cleared")
        s.press_button(app, dialog, "OK")
        s.wait(lambda: modal_titled(TAB_SET)(app.dump()) is None, "the dialog to close")

    with s.step("Tab hides the navigator and keeps the toolbar"):
        s.wait_dump(app, lambda d: tool_window_shown(d, NAVIGATOR) and tool_window_shown(d, TOOLBAR),
                    "the navigator and the toolbar shown")
        toggle(s, app, "ウィンドウを一時的に隠す(&T)")
        s.wait_dump(app, lambda d: not tool_window_shown(d, NAVIGATOR), "the navigator to hide")
        require(tool_window_shown(app.dump(), TOOLBAR), "the toolbar was hidden too")
        menu = s.open_menu(app, "ウィンドウ(&W)")
        item = next(i for i in menu.items() if i["text"] == "隠すウィンドウの設定(&H)...")
        require(not item["enabled"], "the Tab set can be changed while it keeps windows hidden")
        s.key(app, "Escape")
        s.wait(lambda: not app.dump().menus(), "the menu to close")
        toggle(s, app, "隠したウィンドウを戻す(&T)")
        s.wait_dump(app, lambda d: tool_window_shown(d, NAVIGATOR), "the navigator to come back")

    with s.step("quit: config.xml holds what OK took"):
        s.quit(app)
        values = stored(s)
        got = {k: values.get(k) for k in ("ThumbSave", "ThumbFolderName", "ThumbWidth", "TabToolbar", "TabNavi")}
        require(got["ThumbFolderName"] == "thumbs" and got["ThumbWidth"] == "300", f"config.xml has {got}")
        require(got["ThumbSave"] == got["TabNavi"] and got["TabToolbar"] != got["TabNavi"],
                f"the switches in config.xml are {got}")
