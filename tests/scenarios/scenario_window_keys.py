"""Under a window manager: Tab hides the tool windows and a second Tab brings
them back, from the main window and with the focus in a tool window; Ctrl+W
closes the document window (one action for the key, no ambiguity on the
program's stderr); Help > ヘルプ and 設定フォルダを開く on a desktop with
no help page and no file manager each say so in a message; the scanner
dialog with no scanner says so in its device list."""
import os

from kwscenario import message_text, require
from PIL import Image

WINDOW_MANAGER = True

NAVIGATOR = "ナビゲータ"
TOOLBAR = "ツール"
SCANNER = "スキャナからの入力"


def shown(dump, title):
    return any(w.get("title") == title for w in dump.windows)


def window_titled(dump, title):
    return next((w for w in dump.windows if w.get("title") == title), None)


def tab(s, app, hidden):
    """Tab to the window that has the keyboard now, as a user presses it."""
    s.x("xdotool", "key", "Tab")
    if hidden:
        s.wait_dump(app, lambda d: not shown(d, NAVIGATOR) and not shown(d, TOOLBAR), "the tool windows to hide")
    else:
        s.wait_dump(app, lambda d: shown(d, NAVIGATOR) and shown(d, TOOLBAR), "the tool windows to come back")
    s.screenshot("hidden" if hidden else "shown")


def answer_message(s, app, expected):
    box = s.wait_message_box(app)
    text = message_text(box)
    require(text.startswith(expected), f"the message reads {text!r}, not {expected!r}...")
    s.press_button(app, box, "OK")
    s.wait(lambda: not app.dump().message_boxes(), "the message to close")
    return text


def run(s):
    Image.new("RGB", (64, 48), "white").save(os.path.join(s.docs, "page.png"))
    # No scanner backends: the device list is empty at once.
    sane = os.path.join(s.scratch, "sane")
    os.makedirs(sane)
    s.env["SANE_CONFIG_DIR"] = sane

    with s.step("start with a picture"):
        app = s.start("page.png")
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        s.wait_dump(app, lambda d: shown(d, NAVIGATOR) and shown(d, TOOLBAR), "the tool windows")

    with s.step("Tab, Tab from the main window"):
        s.focus(app)
        tab(s, app, hidden=True)
        tab(s, app, hidden=False)

    with s.step("Tab, Tab with the focus in the navigator"):
        navi = window_titled(app.dump(), NAVIGATOR)
        x, y, w, _ = navi.rect
        s.click(x + w // 2, y - 8)  # its title bar: the window manager gives it the focus
        s.wait_dump(app, lambda d: (window_titled(d, NAVIGATOR) or {}).get("active"), "the navigator to have the focus")
        tab(s, app, hidden=True)
        tab(s, app, hidden=False)

    with s.step("Ctrl+W closes the document window"):
        s.key(app, "ctrl+w")
        s.wait_dump(app, lambda d: not d.documents(), "the document window to close")
        require("Ambiguous shortcut" not in app.stderr(), "the toolkit found two actions for a key")

    with s.step("Help > ヘルプ without a help page"):
        s.choose(app, "ヘルプ(&H)", "ヘルプ(&H)...")
        answer_message(s, app, "ヘルプファイルが見つかりません")

    with s.step("Help > 設定フォルダを開く without a file manager"):
        s.choose(app, "ヘルプ(&H)", "設定フォルダを開く(&F)...")
        text = answer_message(s, app, "設定フォルダを開けませんでした")
        require(s.config_folder.rstrip("/") in text, f"the message does not name the folder: {text!r}")

    with s.step("File > TWAIN32機器からの入力 with no scanner"):
        s.choose(app, "ファイル(&F)", "TWAIN32機器からの入力(&T)...")
        dialog = s.wait_dump(app, lambda d: d.modal_window(SCANNER), "the scanner dialog")
        s.screenshot("no scanner")
        combo = dialog.find(cls="QComboBox")
        require(combo is not None and combo.get("text") == "スキャナが見つかりません",
                f"the device list reads {combo and combo.get('text')!r}")
        ok = next(n for n in dialog.walk() if n.cls == "QPushButton" and n.get("text") == "OK")
        require(not ok.get("enabled"), "OK is on without a scanner")
        s.key(app, "Escape")
        s.wait(lambda: app.dump().modal_window(SCANNER) is None, "the dialog to close")

    with s.step("quit"):
        s.quit(app)
