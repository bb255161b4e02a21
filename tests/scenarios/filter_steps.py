"""What the filter scenarios share: the document saved as a PNG through
File > 名前を付けて保存, read back as the file holds it."""
import os

from PIL import Image

FILE_MENU = "ファイル(&F)"
SAVE_AS = "名前を付けて保存(&A)..."
EXPORT = "エクスポート設定"


def save_png(s, app, name):
    """Saves the active document as docs/<name> and returns the picture."""
    path = os.path.join(s.docs, name)
    s.choose(app, FILE_MENU, SAVE_AS)
    s.wait_dump(app, lambda d: d.file_dialogs(), "the file dialog")
    s.file_dialog_enter(app, name)
    # The export options come only when the picture's own settings ask for them.
    s.wait(lambda: os.path.exists(path) or app.dump().modal_window(EXPORT), f"{name} or the dialog {EXPORT!r}")
    options = app.dump().modal_window(EXPORT)
    if options:
        s.press_button(app, options, "OK")
    s.wait_file(path)
    s.wait(lambda: not app.dump().modal_window(EXPORT) and not app.dump().file_dialogs(), "the dialogs to close")
    with Image.open(path) as image:
        return image.convert("RGB").copy()
